// The board: chessground, showing a position, taking the user's moves (by
// drag or by two taps), asking which piece a pawn becomes, and drawing the
// best line's move as an arrow.
import { Chessground } from "@lichess-org/chessground";
import { chessgroundDests } from "chessops/compat";
import { parseSquare } from "chessops/util";
import { fenOf } from "./game.js";

const PromotionSymbols = {
  white: { queen: "♕", rook: "♖", bishop: "♗", knight: "♘" },
  black: { queen: "♛", rook: "♜", bishop: "♝", knight: "♞" },
};

// element: the board's box; chooser: the promotion box over it;
// onMove({from, to, promotion}) gets each move the user makes.
export function createBoard(element, chooser, onMove) {
  let pos = null;
  const ground = Chessground(element, {
    animation: { enabled: true, duration: 150 },
    premovable: { enabled: false },
    draggable: { enabled: true, showGhost: true },
    drawable: {
      enabled: true,
      visible: true,
      brushes: { engine: { key: "k", color: "#15781b", opacity: 0.8, lineWidth: 12 } },
    },
    events: { move: userMove },
  });

  // The board's place on the page is read again at each touch or click:
  // whatever moved it since (a line of the header, a notice, the keyboard,
  // a font) a tap lands on the square drawn under it. Chessground itself
  // follows only its size and the page's scrolling.
  for (const type of ["pointerdown", "touchstart", "mousedown"])
    element.addEventListener(type, () => ground.state.dom.bounds.clear(), { capture: true, passive: true });

  function userMove(orig, dest) {
    const from = parseSquare(orig);
    const to = parseSquare(dest);
    const lastRank = pos.turn === "white" ? 7 : 0;
    if (pos.board.get(from)?.role === "pawn" && to >> 3 === lastRank) askPromotion(from, to);
    else onMove({ from, to });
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
        onMove({ from, to, promotion: role });
      };
      chooser.append(button);
    }
    chooser.hidden = false;
  }

  // view: {pos, orientation, movable, lastMove (uci), arrow (uci or null)}
  function show(view) {
    pos = view.pos;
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
    });
    const arrow = view.arrow;
    ground.setAutoShapes(arrow ? [{ orig: arrow.slice(0, 2), dest: arrow.slice(2, 4), brush: "engine" }] : []);
    element.dataset.arrow = arrow ?? "";
  }

  return { show, redraw: () => ground.redrawAll() };
}
