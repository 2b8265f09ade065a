// What the page shows: the board with its arrows and evaluation bar (or
// the board editor), the move tree, the status, the lines, the graph, the
// clocks, the game chooser, the PGN and the FEN.
import uPlot from "uplot";
import { clockText } from "./clocks.js";
import { endAt, fenOf, lastPly, mainline, positionAt, positionCommand, variationMoves } from "./game.js";
import { editorFen, editorProblem, epChoices, castlingChoices } from "./editor.js";
import { tableDepth, tableTopDepth } from "./lines.js";
import { renderMoveTree } from "./movelist.js";
import { pgnText } from "./pgn.js";
import { GraphLimitPawns, barShare, evalCentipawns, graphPawns, scoreText } from "./scores.js";
import { isMainline } from "./tree.js";

const $ = (id) => document.getElementById(id);
const GraphHeight = 160;
const GraphMinWidth = 260;
const GraphMinPlies = 20; // the graph's x axis spans at least this

// run: the page's state and actions; board: the board; editor: the board
// editor's state ({board, turn, castling, ep, tool}).
export function createView(run, board, editor) {
  const { page } = run;
  let plot = null;
  let queued = false;
  let shownRows = null; // the set of lines the table's rows show

  // The lines of the board's position, when the analysis has them.
  function shownAnalysis() {
    const a = page.analysis;
    if (page.settings.mode !== "analyse" || page.editing || !a) return null;
    return a.node === page.game.current && a.key === positionCommand(page.game, a.node) ? a : null;
  }

  function render() {
    renderBoard();
    renderMoves();
    renderStatus();
    renderLines();
    renderGraph();
    renderClocks();
    renderEditor();
    renderChooser();
    renderOut();
    const play = page.settings.mode === "play";
    for (const tab of document.querySelectorAll(".tab"))
      tab.classList.toggle("active", tab.dataset.mode === page.settings.mode);
    $("play-panel").hidden = !play;
    $("analyse-panel").hidden = play || page.editing;
    $("editor-panel").hidden = !page.editing;
    $("take-back").disabled = !play || lastPly(page.game) === 0;
    $("next-note").textContent = page.note;
    const node = page.game.current;
    $("promote").disabled = play || node.parent === null || isMainline(page.game.tree, node);
    $("delete-move").disabled = play || node.parent === null;
  }

  // Between full renders: what a search's lines change.
  function scheduleRender() {
    if (queued) return;
    queued = true;
    requestAnimationFrame(() => {
      queued = false;
      renderBoard();
      renderLines();
      renderGraph();
      renderStatus();
    });
  }

  function renderBoard() {
    const g = page.game;
    const analyse = page.settings.mode === "analyse";
    const bar = $("eval-bar");
    if (page.editing) {
      board.edit({ boardFen: editor.board, orientation: page.settings.orientation, chosen: editor.tool });
      bar.classList.add("off");
      return;
    }
    const node = g.current;
    const pos = positionAt(g);
    const atEnd = node.children.length === 0;
    const movable = analyse ? !pos.isEnd() : !g.over && atEnd && run.userToMove();
    const lines = shownAnalysis()?.table.shown ?? [];
    const best = lines[0];
    board.show({
      pos,
      orientation: page.settings.orientation,
      movable,
      lastMove: node.uci,
      shapes: node.shapes,
      arrows: lines.map((line) => line.pv[0]),
    });
    bar.classList.toggle("off", !analyse);
    const score = evalCentipawns(node.eval);
    const share = score === null ? 50 : barShare(score);
    $("eval-white").style.height = `${share.toFixed(1)}%`;
    bar.dataset.share = share.toFixed(1);
    bar.title = best ? scoreText(pos.turn, best.kind, best.score) : "";
    bar.classList.toggle("flipped", page.settings.orientation === "black");
  }

  function renderMoves() {
    const list = $("moves");
    renderMoveTree(list, page.game, { next: page.next, pick: (node) => run.goTo(node) });
    list.querySelector(".current")?.scrollIntoView({ block: "nearest" });
  }

  function renderStatus() {
    const g = page.game;
    const atEnd = g.current.children.length === 0 && isMainline(g.tree, g.current);
    // a variation that ends in mate or a draw says so where it ends
    const lineOver = !atEnd && !g.current.children.length && endAt(g, g.current)?.text;
    let text;
    if (page.editing) text = "Setting up a position";
    else if (g.over && (page.settings.mode === "play" || atEnd)) text = g.over;
    else if (lineOver && page.settings.mode === "analyse") text = lineOver;
    else if (page.engineGone) text = "No engine running";
    else if (page.settings.mode === "analyse") text = page.analysing ? "Analysing" : "Analysis stopped";
    else if (!page.engineName) text = "Waiting for the engine…";
    else if (run.userToMove()) text = "Your move";
    else text = "Kavo is thinking…";
    $("status").textContent = text;
  }

  // The rows are made again only when the set changes, so that a click on
  // a line's move lands on the move that was under the pointer.
  function renderLines() {
    const body = $("lines").tBodies[0];
    const a = shownAnalysis();
    const running = run.engine.running();
    const knps = running?.nps ? `${(running.nps / 1000).toFixed(0)} kN/s` : "";
    const depth = a ? Math.max(tableTopDepth(a.table), running?.analysis === a ? running.depth : 0) : 0;
    const summary = $("search-summary");
    summary.textContent = [depth ? `depth ${depth}` : "", knps].filter(Boolean).join(" · ");
    summary.dataset.depth = String(depth);
    const shown = a ? a.table.shown : null;
    if (shown === shownRows) return;
    shownRows = shown;
    body.replaceChildren();
    if (!a) return;
    const pos = positionAt(page.game, a.node);
    body.dataset.depth = String(tableDepth(a.table));
    body.dataset.sets = String(a.table.sets);
    for (const [index, line] of a.table.shown.entries()) {
      const row = body.insertRow();
      row.insertCell().textContent = String(index + 1);
      row.insertCell().textContent = String(line.depth);
      const score = row.insertCell();
      score.className = "score";
      score.textContent = scoreText(pos.turn, line.kind, line.score);
      const pv = row.insertCell();
      pv.className = "pv";
      const moves = variationMoves(pos, line.pv);
      moves.forEach((m, i) => {
        if (m.number) pv.append(m.number + " ");
        const span = document.createElement("span");
        span.textContent = m.san;
        span.title = "Play into the analysis";
        span.onclick = () => run.playLine(moves.slice(0, i + 1).map((x) => x.move));
        pv.append(span, " ");
      });
    }
  }

  // The graph: the main line's evaluations, ply by ply.
  function renderGraph() {
    const box = $("graph");
    const nodes = mainline(page.game);
    const data = [nodes.map((_, i) => i), nodes.map((node) => graphPawns(evalCentipawns(node.eval)))];
    box.dataset.points = String(data[1].filter((v) => v !== null).length);
    const width = Math.max(GraphMinWidth, box.clientWidth || 480);
    if (!plot) {
      plot = new uPlot(
        {
          width,
          height: GraphHeight,
          legend: { show: false },
          cursor: { show: true, drag: { x: false, y: false } },
          scales: {
            x: { time: false, range: (_, min, max) => [0, Math.max(GraphMinPlies, max)] },
            y: { range: [-GraphLimitPawns, GraphLimitPawns] },
          },
          axes: [
            { label: "ply", size: 32 },
            { label: "pawns (White)", size: 48 },
          ],
          series: [{}, { stroke: "#7a4b1f", fill: "rgba(122,75,31,0.15)", width: 2, spanGaps: true }],
        },
        data,
        box,
      );
    } else {
      if (Math.abs(plot.width - width) > 4) plot.setSize({ width, height: GraphHeight });
      plot.setData(data);
    }
  }

  function renderClocks() {
    const top = page.settings.orientation === "white" ? "black" : "white";
    for (const [id, color] of [
      ["clock-top", top],
      ["clock-bottom", top === "white" ? "black" : "white"],
    ]) {
      const element = $(id);
      element.textContent = run.clockOn() ? clockText(page.clock[color]) : "";
      element.classList.toggle("running", page.clock.running === color);
    }
  }

  // The editor's panel: the side to move, the castling rights the board
  // allows, the en-passant squares it allows, what is wrong with it.
  function renderEditor() {
    if (!page.editing) return;
    for (const button of document.querySelectorAll("#palette button")) {
      const piece = button.dataset.piece ?? "";
      const chosen = editor.tool?.role ? `${editor.tool.color[0]}${editor.tool.role}` : "";
      const tool =
        button.dataset.tool === "delete" ? editor.tool === "delete" : button.dataset.tool === "move" && !editor.tool;
      button.setAttribute("aria-pressed", String(tool || (piece && piece === chosen)));
    }
    $("edit-turn").value = editor.turn;
    const allowed = castlingChoices(editor);
    for (const right of ["K", "Q", "k", "q"]) {
      const box = $(`edit-castle-${right}`);
      box.disabled = !allowed.includes(right);
      box.checked = allowed.includes(right) && editor.castling.includes(right);
    }
    const ep = $("edit-ep");
    const squares = epChoices(editor);
    ep.replaceChildren(new Option("none", "-"), ...squares.map((sq) => new Option(sq, sq)));
    ep.value = squares.includes(editor.ep) ? editor.ep : "-";
    const problem = editorProblem(editor);
    $("edit-problem").textContent = problem;
    $("edit-done").disabled = Boolean(problem);
    $("edit-fen").value = editorFen(editor);
  }

  // The games of a PGN text with many, to choose one from.
  function renderChooser() {
    const box = $("game-chooser");
    box.hidden = !page.games;
    if (!page.games) return;
    const select = $("game-choice");
    if (select.dataset.list === String(page.games.list.length) && select.options.length) return;
    select.dataset.list = String(page.games.list.length);
    select.replaceChildren(
      ...page.games.list.map((entry) => {
        const when = [entry.event, entry.date.replace(/\.?\?+/g, "")].filter((x) => x && x !== "?").join(" ");
        const text = `${entry.white} – ${entry.black}, ${entry.result}${when ? ` (${when})` : ""}: ${entry.opening}`;
        return new Option(text, String(entry.index));
      }),
    );
  }

  function pgnTags() {
    const g = page.game;
    const engineTitle = `Kavo Ember (${run.engine.state.name})`;
    const date = new Date().toISOString().slice(0, 10).replaceAll("-", ".");
    if (g.played === null) return { Event: "Analysis", Site: "Kavo Ember page", Date: date, ...g.tags };
    return {
      Event: "Game against Kavo Ember",
      Site: "Kavo Ember page",
      Date: date,
      White: g.played === "white" ? "You" : engineTitle,
      Black: g.played === "black" ? "You" : engineTitle,
      ...g.tags,
    };
  }

  const pgn = () =>
    pgnText(page.game.tree, { tags: pgnTags(), result: page.game.result, evals: page.settings.pgnEvals });

  function renderOut() {
    $("pgn").value = pgn();
    const fen = fenOf(positionAt(page.game));
    $("fen-out").value = fen;
    if (document.activeElement !== $("fen")) $("fen").value = fen;
  }

  return { render, scheduleRender, renderClocks, renderGraph, pgn };
}
