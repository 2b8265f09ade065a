// The review on the page's move tree, pure: the tree's main line as the
// review's line, a record from what a PGN brought (its [%eval]s, and its
// own review's comments), a record kept as the main line changes, the
// scores as the nodes and the graph hold them, and the review's additions
// as the tree's PGN writer takes them.
import { LinePlies, reviewLine } from "./review-line.js";
import { exportAdditions } from "./review-export.js";
import { recordFromEvals } from "./review-run.js";
import { playOn, sanMove } from "./rules.js";
import { lineAfter, positionOf, treeMainline } from "./tree.js";

export const lineOfTree = (tree) =>
  reviewLine(
    tree.startFen,
    treeMainline(tree).map((node) => node.uci),
  );

// What names a line: its first position and its moves.
export const lineKey = (line) => [line.startFen, ...line.moves.map((m) => m.uci)].join(" ");

// A node's evaluation ({cp} or {mate}: moves to mate, negative when Black
// mates) as a review score, and a score as a node's (null for a position
// that is mate: a node holds none).
export function scoreOfEval(ev) {
  if (Number.isInteger(ev?.cp)) return { cp: ev.cp };
  if (Number.isInteger(ev?.mate) && ev.mate !== 0)
    return { mate: Math.abs(ev.mate), winner: ev.mate > 0 ? "white" : "black" };
  return null;
}

export function evalOfScore(score) {
  if (!score || score.mate === 0) return null;
  if (score.mate === undefined) return { cp: score.cp };
  return { mate: score.winner === "white" ? score.mate : -score.mate };
}

// The judgement a review wrote in a comment ("Mistake. Nf3 was best.", as
// lichess, kavo-review and this page write them): the best move's SAN, or
// null.
const ReviewComment =
  /(?:^|\s)(?:Inaccuracy|Mistake|Blunder|Checkmate is now unavoidable|Lost forced checkmate sequence)\. (\S+) was best\./;
export const bestInComment = (text) => ReviewComment.exec(text ?? "")?.[1] ?? null;

// The best move a review's comment names at node (a main-line move), with
// its line: the node's alternative that begins with it (the review's
// variation), or the move alone. null when the move named is not legal.
function namedBest(parent, node) {
  const san = bestInComment(node.comment);
  const side = parent.children.find((child) => child !== node && child.san === san);
  if (side) {
    const line = [side, ...lineAfter(side)].slice(0, LinePlies).map((n) => n.san);
    return { best: { uci: side.uci, san: side.san }, line };
  }
  const move = sanMove(positionOf(parent), san);
  if (!move) return null;
  const played = playOn(positionOf(parent), move);
  return { best: { uci: played.uci, san: played.san }, line: [played.san] };
}

// A record from what a PGN brought, or null when its main line carries no
// evaluation: the scores of its [%eval]s (the start's from the comment
// before the first move, as this page writes it), each position where the
// game ended scored. Where the PGN holds a review (a judgement in a main-line
// comment, or reviewed is set: it has accuracy tags), its best
// moves are read back: the one a judgement names, and for a move it left
// without one the move played (its review found it best, or judged it
// nothing), so that the game reads back judged as it was.
export function recordFromTree(tree, line, budget, reviewed = false) {
  const nodes = treeMainline(tree).slice(0, line.moves.length);
  if (![tree.root, ...nodes].some((node) => scoreOfEval(node.eval))) return null;
  const record = recordFromEvals(
    line,
    nodes.map((node) => scoreOfEval(node.eval)),
    budget,
  );
  const start = scoreOfEval(tree.root.eval);
  if (start && !record.results[0]) record.results[0] = { score: start, best: null, line: [] };
  const holdsReview = reviewed || nodes.some((node) => bestInComment(node.comment));
  nodes.forEach((node, i) => {
    const result = record.results[i];
    if (!result || !holdsReview) return;
    const { uci, san } = line.moves[i];
    if (!bestInComment(node.comment)) Object.assign(result, { best: { uci, san }, line: [san] });
    else Object.assign(result, namedBest(i === 0 ? tree.root : nodes[i - 1], node) ?? {});
  });
  return record;
}

// The record for the line when the main line changed: the results of the
// positions it shares with the record's line (the same first position and
// moves up to them), the others to search; null when the first position is
// another.
export function carriedRecord(record, line) {
  if (!record || record.startFen !== line.startFen) return null;
  const ucis = line.moves.map((m) => m.uci);
  let shared = 0;
  while (shared < ucis.length && record.moves[shared] === ucis[shared]) shared++;
  if (shared === ucis.length && record.moves.length === ucis.length) return record;
  const results = line.positions.map((_, i) => (i <= shared ? (record.results[i] ?? null) : null));
  return { ...record, moves: ucis, results };
}

// Whether the node's alternatives already hold a line that begins with
// the moves (SAN) given.
function holdsLine(parent, node, sans) {
  return parent.children.some((child) => {
    if (child === node || child.san !== sans[0]) return false;
    const line = [child, ...lineAfter(child)].map((n) => n.san);
    return sans.every((san, i) => line[i] === san);
  });
}

// The review as the PGN writer takes it: {tags, annotate(node)}. Each
// main-line move gets its review's NAG, its position's evaluation, the
// judgement and the best line (left out where the node's own comment or
// variations already hold them, as in a game read back from such a PGN);
// the root the start's evaluation. moves and summary are review-result.js's
// for the line (the tree's main line), results the record's.
export function treeAnnotations(tree, line, results, moves, summary, annotator) {
  const additions = exportAdditions(line, results, moves, summary, annotator);
  const nodes = treeMainline(tree);
  const byNode = new Map();
  // a position not reviewed keeps the node's own evaluation
  const evalAt = (i) => (results[i] ? { eval: evalOfScore(results[i].score) } : {});
  byNode.set(tree.root, evalAt(0));
  additions.moves.forEach((added, i) => {
    const node = nodes[i];
    const parent = i === 0 ? tree.root : nodes[i - 1];
    byNode.set(node, {
      nags: added.nags,
      ...evalAt(i + 1),
      comment: added.comment && !node.comment.includes(added.comment) ? added.comment : null,
      variation: added.variation.length && !holdsLine(parent, node, added.variation) ? added.variation : [],
    });
  });
  return { tags: additions.tags, annotate: (node) => byNode.get(node) ?? null };
}
