// What the review shows, rendered into the elements it is given (it looks
// nothing up in the page): the progress bar, the summary table as lichess
// shows it, and the marks of judged moves, in lichess's colours, for the
// move list and the graph. moves are review-result.js's reviewMoves.
import { GradeSymbols, Grades } from "./review-rules.js";

export const MarkColours = { inaccuracy: "#56b4e9", mistake: "#e69f00", blunder: "#df5353" };
const Plurals = { inaccuracy: "Inaccuracies", mistake: "Mistakes", blunder: "Blunders" };

// The mark of a move in the move list: {judgement, symbol ("?!", "?",
// "??"), colour}, or null for a move not judged (a book move included).
export function moveMark(verdict) {
  const judgement = verdict?.judgement;
  if (!Grades.includes(judgement)) return null;
  return { judgement, symbol: GradeSymbols[judgement], colour: MarkColours[judgement] };
}

// The graph's marks: {ply (of the position after the move), judgement,
// colour} for each judged move.
export function graphMarks(moves) {
  return moves.flatMap((verdict) => {
    const mark = moveMark(verdict);
    return mark ? [{ ply: verdict.ply, judgement: mark.judgement, colour: mark.colour }] : [];
  });
}

// "about 40 s left", "about 2 min 5 s left", "about 1 h 5 min left"; ""
// while unknown. An hour or more leaves out the seconds.
export function timeLeftText(seconds) {
  if (seconds === null || seconds === undefined || !Number.isFinite(seconds)) return "";
  const whole = Math.max(1, Math.round(seconds));
  const [hours, minutes, rest] = [Math.floor(whole / 3600), Math.floor(whole / 60) % 60, whole % 60];
  const parts = hours
    ? [`${hours} h`, minutes ? `${minutes} min` : ""]
    : [minutes ? `${minutes} min` : "", rest || !minutes ? `${rest} s` : ""];
  return `about ${parts.filter(Boolean).join(" ")} left`;
}

function make(parent, tag, text, className) {
  const child = parent.ownerDocument.createElement(tag);
  if (text !== undefined) child.textContent = String(text);
  if (className) child.className = className;
  parent.append(child);
  return child;
}

// The progress of a review into element: a bar of the positions done,
// the move whose position is searched, the count, the time left. progress:
// review-run.js's onProgress; line: the reviewLine.
export function renderProgress(element, progress, line) {
  element.replaceChildren();
  const bar = make(element, "progress", undefined, "review-bar");
  bar.max = progress.total;
  bar.value = progress.done;
  bar.setAttribute("aria-label", "Review progress");
  const move = line.moves[progress.ply - 1];
  make(element, "span", move ? `Move ${move.number} ${move.san}` : "Start position", "review-move");
  make(element, "span", `${progress.done} of ${progress.total}`, "review-count");
  const left = timeLeftText(progress.secondsLeft);
  if (left) make(element, "span", left, "review-left");
}

// The summary into element: a table, a column per side and a row per
// figure. A count's cell carries data-side and data-judgement, for a click
// to step through those moves.
export function renderSummary(element, summary, names = { white: "White", black: "Black" }) {
  element.replaceChildren();
  const table = make(element, "table", undefined, "review-summary");
  const head = make(make(table, "thead"), "tr");
  make(head, "th", "");
  for (const side of ["white", "black"]) make(head, "th", names[side]).setAttribute("scope", "col");
  const body = make(table, "tbody");
  const row = (label, value, className) => {
    const tr = make(body, "tr", undefined, className);
    make(tr, "th", label).setAttribute("scope", "row");
    return ["white", "black"].map((side) => make(tr, "td", summary[side] ? value(summary[side]) : "–"));
  };
  row("Accuracy", (s) => `${s.accuracy.toFixed(1)} %`, "review-accuracy");
  for (const grade of Grades) {
    const cells = row(Plurals[grade], (s) => s[grade], `review-${grade}`);
    cells.forEach((cell, i) => {
      cell.style.color = MarkColours[grade];
      cell.setAttribute("data-side", i === 0 ? "white" : "black");
      cell.setAttribute("data-judgement", grade);
    });
  }
  row("Average centipawn loss", (s) => s.loss, "review-loss");
}
