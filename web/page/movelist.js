// The move list: the tree as lichess shows it. The main line runs on; a
// main-line move's variations follow it, each on a line of its own,
// indented; variations inside a variation go in brackets. Each move is a
// button-like span (class "move") that shows its node; the board's node is
// "current", the continuation the keys chose "next". Comments show after
// their move, NAGs as their signs. A review's marks show on the main line:
// its sign for a judged move in the sign's colour (in place of the move's
// own ! ? !! ?? !? ?!), its judgement after it, and book moves.
import { isMainline } from "./tree.js";

const NagSigns = { 1: "!", 2: "?", 3: "!!", 4: "??", 5: "!?", 6: "?!" };
const GradeWords = { inaccuracy: "Inaccuracy", mistake: "Mistake", blunder: "Blunder" };

// list: the element; game: its tree and current node; next: the chosen
// continuation or null; pick(node) shows a node; marks: node id -> the
// review's mark ({judgement, symbol, colour, comment} for a judged move,
// {book: true} for a book move).
export function renderMoveTree(list, game, { next, pick, marks = new Map() }) {
  const context = { game, next, pick, marks };
  const parts = [];
  line(context, parts, game.tree.root, true, true);
  if (game.tree.root.comment) parts.unshift(comment(game.tree.root.comment), " ");
  list.replaceChildren(...parts);
  list.dataset.main = String(parts.filter((p) => p.classList?.contains("move")).length);
}

// The moves after node by first children, into parts; main: on the main
// line (variations get lines of their own), numbered: the first move
// needs its number.
function line(context, parts, node, main, numbered) {
  let number = numbered;
  for (let at = node; at.children.length; at = at.children[0]) {
    const [first, ...others] = at.children;
    number = move(context, parts, first, number);
    for (const side of others) {
      const inner = [];
      line(context, inner, side, false, move(context, inner, side, true));
      if (main) {
        const block = document.createElement("div");
        block.className = "variation";
        block.append(...inner);
        parts.push(block);
      } else {
        const bracket = document.createElement("span");
        bracket.className = "sub";
        if (inner.at(-1) === " ") inner.pop();
        bracket.append("(", ...inner, ")");
        parts.push(bracket, " ");
      }
      number = true;
    }
  }
}

// One move, its number when it needs one, its comment; true when the next
// move needs its number (after a comment).
function move({ game, next, pick, marks }, parts, node, numbered) {
  const ply = node.ply - 1;
  if (ply % 2 === 0 || numbered) {
    const label = document.createElement("b");
    label.className = "num";
    label.textContent = ply % 2 === 0 ? `${ply / 2 + 1}.` : `${(ply + 1) / 2}…`;
    parts.push(label);
  }
  const span = document.createElement("span");
  span.className = "move";
  const mark = marks.get(node.id);
  const graded = Boolean(mark?.symbol);
  const nags = graded ? node.nags.filter((n) => n > 6) : node.nags;
  span.textContent = node.san + nags.map((n) => NagSigns[n] ?? "").join("");
  if (graded) span.append(markSign(mark));
  if (mark?.book) {
    span.classList.add("book");
    span.title = "Book move";
  }
  span.dataset.id = String(node.id);
  if (node === game.current) span.classList.add("current");
  if (node === next) span.classList.add("next");
  if (!isMainline(game.tree, node)) span.classList.add("side");
  span.onclick = () => pick(node);
  parts.push(span, " "); // a line breaks after a move, never inside one or after its number
  // the judgement, unless the move's own comment holds it (a game read back)
  const judged = graded && mark.comment && !node.comment.includes(mark.comment) ? mark.comment : "";
  if (judged) parts.push(comment(judged, "judgement"), " ");
  if (node.comment) parts.push(comment(node.comment), " ");
  return Boolean(judged || node.comment);
}

function markSign(mark) {
  const sign = document.createElement("span");
  sign.className = `mark ${mark.judgement}`;
  sign.textContent = mark.symbol;
  sign.style.color = mark.colour;
  sign.title = GradeWords[mark.judgement];
  return sign;
}

function comment(text, kind = "") {
  const span = document.createElement("span");
  span.className = kind ? `comment ${kind}` : "comment";
  span.textContent = text;
  return span;
}
