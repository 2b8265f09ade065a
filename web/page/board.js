// The board: chessground, showing a position, taking the user's moves (by
// drag or by two taps), asking which piece a pawn becomes, keeping the
// arrows and circles the user draws (right-drag; shift, alt or both for
// red, blue, yellow), drawing the engine's lines' first moves as arrows
// and a reviewed move's best move beside the move played, and, as the board
// editor, taking pieces put, moved and removed.
import { Chessground } from "@lichess-org/chessground";
import { chessgroundDests } from "chessops/compat";
import { parseSquare } from "chessops/util";
import { fenOf } from "./rules.js";

const PromotionSymbols = {
  white: { queen: "♕", rook: "♖", bishop: "♗", knight: "♘" },
  black: { queen: "♛", rook: "♜", bishop: "♝", knight: "♞" },
};
// The engine's arrows: the best line's strongest, the others thinner and
// paler, one step for each line down.
const EngineArrowWidths = [12, 9, 8, 7, 6];

// element: the board's box; chooser: the promotion box over it; hooks:
// move({from, to, promotion}) for each move the user makes, shapes(shapes)
// when the user's drawn shapes change, edited(boardFen) for each change in
// the editor.
export function createBoard(element, chooser, hooks) {
  let pos = null;
  let tool = null; // the editor's: null (move pieces), a piece, or "delete"
  const ground = Chessground(element, {
    animation: { enabled: true, duration: 150 },
    premovable: { enabled: false },
    draggable: { enabled: true, showGhost: true },
    drawable: {
      enabled: true,
      visible: true,
      eraseOnMovablePieceClick: false,
      onChange: (shapes) =>
        hooks.shapes(shapes.map(({ orig, dest, brush }) => (dest ? { orig, dest, brush } : { orig, brush }))),
      brushes: {
        engine: { key: "k", color: "#15781b", opacity: 0.8, lineWidth: 12 },
        engineAlt: { key: "ka", color: "#15781b", opacity: 0.45, lineWidth: 9 },
        best: { key: "kb", color: "#3c6fd8", opacity: 0.75, lineWidth: 10 },
      },
    },
    events: { move: userMove, change: editorChange },
  });

  // The board's place on the page is read again at each touch or click:
  // whatever moved it since (a line of the header, a notice, the keyboard,
  // a font) a tap lands on the square drawn under it. Chessground itself
  // follows only its size and the page's scrolling.
  for (const type of ["pointerdown", "touchstart", "mousedown"])
    element.addEventListener(type, () => ground.state.dom.bounds.clear(), { capture: true, passive: true });
  element.addEventListener("pointerdown", editorTap);

  function userMove(orig, dest) {
    if (!pos) return; // the editor's moves are read from the board
    const from = parseSquare(orig);
    const to = parseSquare(dest);
    const lastRank = pos.turn === "white" ? 7 : 0;
    if (pos.board.get(from)?.role === "pawn" && to >> 3 === lastRank) askPromotion(from, to);
    else hooks.move({ from, to });
  }

  function askPromotion(from, to) {
    chooser.replaceChildren();
    for (const [role, symbol] of Object.entries(PromotionSymbols[pos.turn])) {
      const button = document.createElement("button");
      button.textContent = symbol;
      button.title = role;
      button.dataset.role = role;
      button.onclick = () => {
        chooser.hidden = true;
        hooks.move({ from, to, promotion: role });
      };
      chooser.append(button);
    }
    chooser.hidden = false;
  }

  // view: {pos, orientation, movable, lastMove (uci), shapes (the user's,
  // of this position), arrows (the engine's lines' first moves, best first),
  // best (the move the review found best where the move played was judged,
  // or null)}
  function show(view) {
    pos = view.pos;
    tool = null;
    const last = view.lastMove;
    ground.set({
      fen: fenOf(pos),
      orientation: view.orientation,
      turnColor: pos.turn,
      check: pos.isCheck() ? pos.turn : false,
      lastMove: last ? [last.slice(0, 2), last.slice(2, 4)] : undefined,
      movable: {
        free: false,
        color: view.movable ? pos.turn : undefined,
        dests: view.movable ? chessgroundDests(pos) : new Map(),
        showDests: true,
      },
      draggable: { enabled: true, deleteOnDropOff: false },
      selectable: { enabled: true },
      drawable: { enabled: true, shapes: view.shapes.map((s) => ({ ...s })) },
    });
    const arrows = view.arrows.map((uci, i) => ({
      orig: uci.slice(0, 2),
      dest: uci.slice(2, 4),
      brush: i === 0 ? "engine" : "engineAlt",
      modifiers: { lineWidth: EngineArrowWidths[Math.min(i, EngineArrowWidths.length - 1)] },
    }));
    if (view.best) arrows.push({ orig: view.best.slice(0, 2), dest: view.best.slice(2, 4), brush: "best" });
    ground.setAutoShapes(arrows);
    element.dataset.best = view.best ?? "";
    element.dataset.arrow = view.arrows[0] ?? "";
    element.dataset.arrows = view.arrows.join(" ");
    element.dataset.shapes = view.shapes.map((s) => `${s.brush}:${s.orig}${s.dest ?? ""}`).join(" ");
  }

  // The editor: the pieces of a board FEN, moved freely, dragged off to be
  // removed; a tap with a tool chosen puts that piece, or removes one.
  function edit({ boardFen, orientation, chosen }) {
    pos = null;
    tool = chosen;
    chooser.hidden = true;
    const moving = !tool;
    ground.set({
      fen: boardFen,
      orientation,
      lastMove: undefined,
      check: false,
      movable: { free: true, color: moving ? "both" : undefined, dests: undefined },
      draggable: { enabled: moving, deleteOnDropOff: true },
      selectable: { enabled: moving },
      drawable: { enabled: false, shapes: [] },
    });
    ground.setAutoShapes([]);
    element.dataset.arrow = element.dataset.arrows = element.dataset.shapes = element.dataset.best = "";
  }

  // A tap or click with a tool, at once (chessground's own events come a
  // moment later): the square under it gets the tool's piece, or loses its.
  function editorTap(event) {
    if (pos || !tool || event.button > 0) return;
    const key = ground.getKeyAtDomPos([event.clientX, event.clientY]);
    if (!key) return;
    ground.setPieces(new Map([[key, tool === "delete" ? undefined : { ...tool }]]));
    hooks.edited(ground.getFen());
  }

  function editorChange() {
    if (!pos) hooks.edited(ground.getFen());
  }

  return { show, edit, redraw: () => ground.redrawAll() };
}
