// What the page shows: the board with its arrows and evaluation bar (or
// the board editor), the move tree, the status, the lines, the graph, the
// clocks, the review, the game chooser, the PGN and the FEN.
import uPlot from "uplot";
import { clockText } from "./clocks.js";
import { endAt, fenOf, lastPly, mainline, positionAt, positionCommand, variationMoves } from "./game.js";
import { editorFen, editorProblem, epChoices, castlingChoices } from "./editor.js";
import { tableDepth, tableTopDepth } from "./lines.js";
import { renderMoveTree } from "./movelist.js";
import { pgnText } from "./pgn.js";
import { bestMoveAt, graphMarksOf, moveMarks, placeGraphMarks, renderReviewPanel } from "./review-panel.js";
import { evalOfScore, treeAnnotations } from "./review-tree.js";
import { GraphLimitPawns, MateCentipawns, barShare, evalCentipawns, graphPawns, scoreText } from "./scores.js";
import { isMainline, treePath } from "./tree.js";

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
  let graph = { marks: [], values: [] }; // what the graph's marks are placed from
  let verdicts = null; // the review's, as the last render read them

  // The lines of the board's position, when the analysis has them.
  function shownAnalysis() {
    const a = page.analysis;
    if (page.settings.mode !== "analyse" || page.editing || !a) return null;
    return a.node === page.game.current && a.key === positionCommand(page.game, a.node) ? a : null;
  }

  function render() {
    verdicts = run.review.verdicts();
    renderBoard();
    renderMoves();
    renderStatus();
    renderLines();
    renderGraph();
    renderClocks();
    renderReviewPanel(run, verdicts);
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
      verdicts = run.review.verdicts();
      renderBoard();
      renderLines();
      renderGraph();
      renderStatus();
      renderReviewPanel(run, verdicts);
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
      best: bestMoveAt(g, verdicts),
    });
    bar.classList.toggle("off", !analyse);
    const score = evalCentipawns(node.eval ?? reviewEval(node));
    const share = score === null ? 50 : barShare(score);
    $("eval-white").style.height = `${share.toFixed(1)}%`;
    bar.dataset.share = share.toFixed(1);
    bar.title = best ? scoreText(pos.turn, best.kind, best.score) : "";
    bar.classList.toggle("flipped", page.settings.orientation === "black");
  }

  // The review's score of a main-line node, as a node holds one, or null.
  function reviewEval(node) {
    const ply = verdicts ? mainline(page.game).indexOf(node) : -1;
    return ply >= 0 ? evalOfScore(verdicts.record.results[ply]?.score) : null;
  }

  function renderMoves() {
    const list = $("moves");
    const marks = moveMarks(page.game, verdicts);
    renderMoveTree(list, page.game, { next: page.next, pick: (node) => run.goTo(node), marks });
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
    else if (run.review.reviewing()) text = "Reviewing the game";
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

  // The graph: the main line's evaluations, ply by ply (the review's where
  // it has them), with the review's marks; a click goes to the ply.
  function renderGraph() {
    const box = $("graph");
    const nodes = mainline(page.game);
    const results = verdicts?.record.results ?? [];
    const centipawns = (node, i) => (results[i] ? scoreCentipawns(results[i].score) : evalCentipawns(node.eval));
    const data = [nodes.map((_, i) => i), nodes.map((node, i) => graphPawns(centipawns(node, i)))];
    box.dataset.points = String(data[1].filter((v) => v !== null).length);
    graph = { marks: graphMarksOf(verdicts), values: data[1] };
    box.dataset.marks = graph.marks.map((m) => `${m.ply}:${m.judgement}`).join(" ");
    const width = Math.max(GraphMinWidth, box.clientWidth || 480);
    if (!plot) {
      plot = new uPlot(
        {
          width,
          height: GraphHeight,
          legend: { show: false },
          cursor: { show: true, drag: { x: false, y: false } },
          hooks: { draw: [(u) => placeGraphMarks(u, graph.marks, graph.values, goToPly)] },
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
      plot.over.addEventListener("click", (event) => {
        if (event.target !== plot.over) return;
        goToPly(Math.round(plot.posToVal(event.offsetX, "x")));
      });
    } else {
      if (Math.abs(plot.width - width) > 4) plot.setSize({ width, height: GraphHeight });
      plot.setData(data);
    }
  }

  // A review's score in centipawns as the graph draws it (a mated position
  // as a mate for the side that gave it).
  const scoreCentipawns = (score) =>
    score.mate === 0 ? (score.winner === "white" ? 1 : -1) * MateCentipawns : evalCentipawns(evalOfScore(score));

  function goToPly(ply) {
    const nodes = mainline(page.game);
    run.goTo(nodes[Math.max(0, Math.min(nodes.length - 1, ply))]);
  }

  // The clocks: the game's running ones, or else those the moves up to the
  // board's position carry (a PGN's [%clk], a game played on a clock).
  function renderClocks() {
    const top = page.settings.orientation === "white" ? "black" : "white";
    const kept = run.clockOn() ? null : movesClocks();
    for (const [id, color] of [
      ["clock-top", top],
      ["clock-bottom", top === "white" ? "black" : "white"],
    ]) {
      const element = $(id);
      let text = clockText(page.clock[color]);
      if (kept) text = kept[color] === undefined ? "" : clockText(kept[color] * 1000);
      element.textContent = text;
      element.classList.toggle("running", !kept && page.clock.running === color);
    }
  }

  // Each side's clock after its last move up to the board's position.
  function movesClocks() {
    const clocks = {};
    for (const node of treePath(page.game.tree, page.game.current).slice(1))
      if (node.clock !== null) clocks[(node.ply - 1) % 2 === 0 ? "white" : "black"] = node.clock;
    return clocks;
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

  // The PGN, with the review's annotations when asked and there is one.
  function pgn() {
    const { tree, result } = page.game;
    const options = { tags: pgnTags(), result, evals: page.settings.pgnEvals };
    const v = page.settings.pgnReview ? run.review.verdicts() : null;
    if (!v) return pgnText(tree, options);
    const added = treeAnnotations(tree, v.line, v.record.results, v.moves, v.summary, v.record.engine);
    return pgnText(tree, { ...options, tags: { ...options.tags, ...added.tags }, annotate: added.annotate });
  }

  function renderOut() {
    $("pgn").value = pgn();
    const fen = fenOf(positionAt(page.game));
    $("fen-out").value = fen;
    if (document.activeElement !== $("fen")) $("fen").value = fen;
  }

  return { render, scheduleRender, renderClocks, renderGraph, pgn };
}
