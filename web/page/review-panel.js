// The review as the page shows it, from its verdicts (review.js): the
// panel (its action, the budget, the progress, the summary), the marks of
// the move list and of the graph, and the best move of a judged move.
import { mainline } from "./game.js";
import { graphMarks, moveMark, renderProgress, renderSummary } from "./review-view.js";

const $ = (id) => document.getElementById(id);
const nodesText = (n) => n.toLocaleString("en");

// The move list's marks: node id -> {judgement, symbol, colour, comment}
// for a judged move, {book: true} for a book move.
export function moveMarks(game, verdicts) {
  const marks = new Map();
  if (!verdicts) return marks;
  const nodes = mainline(game);
  verdicts.moves.forEach((verdict, i) => {
    const node = nodes[i + 1];
    const mark = moveMark(verdict);
    if (mark) marks.set(node.id, { ...mark, comment: verdict.comment });
    else if (verdict?.judgement === "book") marks.set(node.id, { book: true });
  });
  return marks;
}

// The best move (coordinates) where the board shows a judged move of the
// main line, or null.
export function bestMoveAt(game, verdicts) {
  const ply = mainline(game).indexOf(game.current);
  const verdict = ply > 0 ? verdicts?.moves[ply - 1] : null;
  return moveMark(verdict) && verdict.best ? verdict.best.uci : null;
}

// The graph's marks: {ply, judgement, colour, label}.
export function graphMarksOf(verdicts) {
  if (!verdicts) return [];
  return graphMarks(verdicts.moves.filter(Boolean)).map((mark) => {
    const move = verdicts.line.moves[mark.ply - 1];
    return { ...mark, label: `${move.number} ${move.san}: ${mark.judgement}` };
  });
}

// Half the width and the height of a mark's room for a finger, in pixels.
const MarkReach = 12;

// The marks over the graph: a button for each, on the curve at its ply, in
// its colour (a dot, with room around it for a finger, shared halfway with
// a mark beside it so that each can be tapped). plot: the uPlot; values:
// the graph's values (pawns), by ply; pick(ply) goes there.
export function placeGraphMarks(plot, marks, values, pick) {
  let layer = plot.over.querySelector(".graph-marks");
  if (!layer) {
    layer = document.createElement("div");
    layer.className = "graph-marks";
    plot.over.append(layer);
  }
  const xs = marks.map((mark) => plot.valToPos(mark.ply, "x"));
  layer.replaceChildren(
    ...marks.map((mark, i) => {
      const x = xs[i];
      const left = Math.max(x - MarkReach, i ? (xs[i - 1] + x) / 2 : -Infinity);
      const right = Math.min(x + MarkReach, i + 1 < xs.length ? (x + xs[i + 1]) / 2 : Infinity);
      const button = document.createElement("button");
      button.className = `graph-mark ${mark.judgement}`;
      button.style.left = `${left}px`;
      button.style.width = `${right - left}px`;
      button.style.top = `${plot.valToPos(values[mark.ply] ?? 0, "y") - MarkReach}px`;
      button.style.setProperty("--dot", `${x - left}px`);
      button.style.setProperty("--mark", mark.colour);
      button.dataset.ply = String(mark.ply);
      button.setAttribute("aria-label", mark.label);
      button.title = mark.label;
      button.onclick = (event) => {
        event.stopPropagation();
        pick(mark.ply);
      };
      return button;
    }),
  );
}

// The players' names for the summary.
function names(game) {
  const tag = (name) => (game.tags[name] && game.tags[name] !== "?" ? game.tags[name] : "");
  if (game.played) {
    const other = (side) => (game.played === side ? "You" : "Kavo Ember");
    return { white: tag("White") || other("white"), black: tag("Black") || other("black") };
  }
  return { white: tag("White") || "White", black: tag("Black") || "Black" };
}

// What the panel says of the review besides the progress.
function note(state, verdicts, running) {
  if (state.outcome?.status === "failed") return `The review stopped: ${state.outcome.error}`;
  if (running || !verdicts) return "";
  const { record } = verdicts;
  const done = record.results.filter(Boolean).length;
  const total = record.results.length;
  const budget = `${nodesText(record.budget)} nodes a position`;
  if (done < total)
    return `Paused: ${done} of ${total} positions reviewed at ${budget}. Resume review goes on from there.`;
  if (!record.engine) return "From the evaluations the PGN carries.";
  return `Reviewed by ${record.engine} at ${budget}.`;
}

// The panel: the action (Review, Resume review or Review again) or Cancel,
// the budget of a new review, the progress, what the review says, the
// summary once every position has its score.
export function renderReviewPanel(run, verdicts) {
  const { page, review } = run;
  const state = review.state;
  const running = Boolean(state.run);
  const panel = $("review-panel");
  const moves = mainline(page.game).length - 1;
  const done = verdicts ? verdicts.record.results.filter(Boolean).length : 0;
  const whole = Boolean(verdicts) && done === verdicts.record.results.length;
  panel.dataset.state = running ? "running" : !verdicts ? "none" : whole ? "done" : "paused";
  panel.dataset.done = String(done);
  const start = $("review-start");
  start.hidden = running;
  start.disabled = moves === 0;
  start.textContent = !verdicts ? "Review" : whole ? "Review again" : "Resume review";
  $("review-cancel").hidden = !running;
  if (document.activeElement !== $("review-nodes")) $("review-nodes").value = String(page.settings.reviewNodes);
  const progress = $("review-progress");
  if (running && state.progress) renderProgress(progress, state.progress, verdicts.line);
  else if (running) progress.textContent = "Waiting for the engine…";
  else progress.replaceChildren();
  $("review-note").textContent = moves ? note(state, verdicts, running) : "No moves to review yet.";
  const summary = $("review-summary");
  if (!verdicts?.summary) return summary.replaceChildren();
  const players = names(page.game);
  const shown = JSON.stringify([verdicts.summary, players]);
  if (summary.dataset.shown === shown && summary.firstChild) return;
  renderSummary(summary, verdicts.summary, players);
  summary.dataset.shown = shown;
  for (const cell of summary.querySelectorAll("td[data-judgement]")) {
    const side = cell.dataset.side === "white" ? "White" : "Black";
    cell.tabIndex = 0;
    cell.setAttribute("role", "button");
    cell.title = `Go to ${side}'s next ${cell.dataset.judgement}`;
  }
}
