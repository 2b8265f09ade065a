// The move tree: every position of a game and of its variations, one node
// each. A node's first child continues its line (the main line runs through
// the first children from the root), the others are variations. Nodes carry
// what a PGN says of a move (its comment, its NAGs, an evaluation, a clock,
// drawn arrows and circles) and an id that stays the same across a reload,
// so that other modules can keep results per node. Pure: no page, no engine.
import { INITIAL_FEN, fenOf, legalMove, playOn, positionFromFen, sanMove } from "./rules.js";

// node: {
//   id, parent (the parent's id, null at the root), ply (half-moves from the
//   game's start, as the FEN's move number counts them),
//   uci, san (the move that led here; null at the root), fen,
//   children: [node], the first the main continuation,
//   comment: "" (the plain text after the move; the root's: before the
//   first), startComment: "" (a comment written before the move),
//   nags: [number], eval: null | {cp} | {mate} (White's side; depth too
//   when known), clock: null | seconds,
//   shapes: [{brush, orig, dest}] (brush "green", "red", "yellow" or
//   "blue"; no dest for a circle),
//   origin: "played" (a game against the engine), "imported" (a PGN) or
//   "entered" (made in analysis)
// }

// The tree of a starting position, or null when the FEN is not one.
export function createTree(fen = INITIAL_FEN) {
  const pos = positionFromFen(fen);
  if (!pos) return null;
  const tree = { startFen: fenOf(pos), root: null, nextId: 1, byId: new Map() };
  const ply = (pos.fullmoves - 1) * 2 + (pos.turn === "white" ? 0 : 1);
  tree.root = makeNode(tree, 0, null, ply, null, tree.startFen);
  return tree;
}

function makeNode(tree, id, parent, ply, move, fen) {
  const node = {
    id,
    parent,
    ply,
    uci: move?.uci ?? null,
    san: move?.san ?? null,
    fen,
    children: [],
    comment: "",
    startComment: "",
    nags: [],
    eval: null,
    clock: null,
    shapes: [],
    origin: move?.origin ?? "imported",
  };
  tree.byId.set(id, node);
  return node;
}

export const treeNode = (tree, id) => tree.byId.get(id) ?? null;
export const treeParent = (tree, node) => (node.parent === null ? null : tree.byId.get(node.parent));

// Positions are read from the nodes' FENs once and kept: the caller must
// not change one (play on a clone).
const positions = new WeakMap();
export function positionOf(node) {
  let pos = positions.get(node);
  if (!pos) {
    pos = positionFromFen(node.fen);
    positions.set(node, pos);
  }
  return pos;
}

// A legal move (chessops's) from a node: the child it leads to, made when
// there is none (after the others: a new variation, or the continuation of
// a line that ended).
export function treeAdd(tree, parent, move, origin = "entered") {
  const played = playOn(positionOf(parent), move);
  const known = parent.children.find((child) => child.uci === played.uci);
  if (known) return known;
  const node = makeNode(tree, tree.nextId++, parent.id, parent.ply + 1, { ...played, origin }, fenOf(played.pos));
  positions.set(node, played.pos);
  parent.children.push(node);
  return node;
}

// The same from a move in coordinates or in standard notation; null when
// it is not legal there.
export function treeAddUci(tree, parent, uci, origin) {
  const move = legalMove(positionOf(parent), uci);
  return move ? treeAdd(tree, parent, move, origin) : null;
}
export function treeAddSan(tree, parent, san, origin) {
  const move = sanMove(positionOf(parent), san);
  return move ? treeAdd(tree, parent, move, origin) : null;
}

// The nodes from the root to the node, both included.
export function treePath(tree, node) {
  const path = [];
  for (let at = node; at; at = treeParent(tree, at)) path.push(at);
  return path.reverse();
}

// The line's nodes after the node, by first children (the main line when
// the node is the root).
export function lineAfter(node) {
  const line = [];
  for (let at = node.children[0]; at; at = at.children[0]) line.push(at);
  return line;
}

export const treeMainline = (tree) => lineAfter(tree.root);
export const lineEndOf = (node) => lineAfter(node).at(-1) ?? node;

// Whether the node lies on the main line.
export function isMainline(tree, node) {
  for (let at = node; at.parent !== null; at = treeParent(tree, at))
    if (treeParent(tree, at).children[0] !== at) return false;
  return true;
}

// The node's line becomes the main line: at each fork on its way from the
// root it becomes the first continuation, the others keeping their order.
export function treePromote(tree, node) {
  for (let at = node; at.parent !== null; at = treeParent(tree, at)) {
    const siblings = treeParent(tree, at).children;
    siblings.splice(siblings.indexOf(at), 1);
    siblings.unshift(at);
  }
}

// Deletes the node and everything after it; returns its parent (the root
// itself is kept, and returned).
export function treeDelete(tree, node) {
  const parent = treeParent(tree, node);
  if (!parent) return node;
  parent.children.splice(parent.children.indexOf(node), 1);
  const drop = (at) => {
    tree.byId.delete(at.id);
    at.children.forEach(drop);
  };
  drop(node);
  return parent;
}

// Every node, each before its children, the main continuation first.
export function treeNodes(tree) {
  const nodes = [];
  const visit = (node) => {
    nodes.push(node);
    node.children.forEach(visit);
  };
  visit(tree.root);
  return nodes;
}

// The moves from the root to the node, in the engine's form.
export const uciPath = (tree, node) =>
  treePath(tree, node)
    .slice(1)
    .map((at) => at.uci);

// Whether a node holds moves of the given origins after it (itself
// included when it is not the root).
export function holdsMoves(node, origins) {
  if (node.parent !== null && origins.includes(node.origin)) return true;
  return node.children.some((child) => holdsMoves(child, origins));
}

// What is kept of the tree (as JSON): the moves in coordinates and what the
// nodes carry; FENs and notation are made again on reading.
export function treeRecord(tree) {
  const record = (node) => {
    const kept = { id: node.id, uci: node.uci ?? undefined, origin: node.origin };
    for (const field of ["comment", "startComment"]) if (node[field]) kept[field] = node[field];
    if (node.nags.length) kept.nags = node.nags;
    if (node.eval) kept.eval = node.eval;
    if (node.clock !== null) kept.clock = node.clock;
    if (node.shapes.length) kept.shapes = node.shapes;
    if (node.children.length) kept.children = node.children.map(record);
    return kept;
  };
  return { startFen: tree.startFen, nextId: tree.nextId, root: record(tree.root) };
}

// The tree of a record, or null when its start is not a position. A move
// that is not legal, or a node whose id is taken (a record changed by
// hand), ends its branch there.
export function treeFromRecord(record) {
  const tree = record && createTree(record.startFen);
  if (!tree) return null;
  // new nodes are numbered past every kept id, then given their kept one
  const highest = (kept) => Math.max(Number(kept?.id) || 0, ...(kept?.children ?? []).map(highest));
  const nextId = Math.max(highest(record.root) + 1, Number.isInteger(record.nextId) ? record.nextId : 0);
  tree.nextId = nextId;
  const copy = (kept, node) => {
    node.comment = typeof kept.comment === "string" ? kept.comment : "";
    node.startComment = typeof kept.startComment === "string" ? kept.startComment : "";
    node.nags = Array.isArray(kept.nags) ? kept.nags.filter(Number.isInteger) : [];
    node.eval = readEval(kept.eval);
    node.clock = Number.isFinite(kept.clock) ? kept.clock : null;
    node.shapes = Array.isArray(kept.shapes) ? kept.shapes.filter(isShape) : [];
    for (const child of Array.isArray(kept.children) ? kept.children : []) {
      if (!Number.isInteger(child?.id) || child.id <= 0 || tree.byId.has(child.id)) continue;
      const move = legalMove(positionOf(node), child.uci);
      if (!move || node.children.some((c) => c.uci === child.uci)) continue;
      const made = treeAdd(tree, node, move, Origins.includes(child.origin) ? child.origin : "entered");
      tree.byId.delete(made.id);
      made.id = child.id;
      tree.byId.set(made.id, made);
      copy(child, made);
    }
  };
  copy(record.root ?? {}, tree.root);
  tree.nextId = nextId; // the numbers new nodes took meanwhile are free again
  return tree;
}

const Origins = ["played", "imported", "entered"];
const Brushes = ["green", "red", "yellow", "blue"];
const Square = /^[a-h][1-8]$/;

function isShape(shape) {
  return (
    Brushes.includes(shape?.brush) &&
    Square.test(shape.orig) &&
    (shape.dest === undefined || (Square.test(shape.dest) && shape.dest !== shape.orig))
  );
}

function readEval(value) {
  if (Number.isFinite(value?.cp)) return value.depth ? { cp: value.cp, depth: value.depth } : { cp: value.cp };
  if (Number.isInteger(value?.mate) && value.mate !== 0)
    return value.depth ? { mate: value.mate, depth: value.depth } : { mate: value.mate };
  return null;
}
