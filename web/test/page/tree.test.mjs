// The move tree under node: moves added (a known one stepped to, a new one
// a variation), promoted and deleted, and kept across a reload with its ids
// and everything its nodes carry.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  createTree,
  holdsMoves,
  isMainline,
  lineAfter,
  treeAddSan,
  treeAddUci,
  treeDelete,
  treeFromRecord,
  treeMainline,
  treeNode,
  treeNodes,
  treePath,
  treePromote,
  treeRecord,
  uciPath,
} from "../../page/tree.js";

// Plays SAN moves from a node; returns the last node.
function line(tree, from, sans, origin = "entered") {
  let at = from;
  for (const san of sans.split(" ")) {
    at = treeAddSan(tree, at, san, origin);
    assert.ok(at, `${san} is legal`);
  }
  return at;
}

const sans = (nodes) => nodes.map((n) => n.san).join(" ");

// A tree of 1. e4 e5 2. Nf3 Nc6, with 1... c5 2. Nf3 (2. c3) and 1. d4.
function sample() {
  const tree = createTree();
  const nc6 = line(tree, tree.root, "e4 e5 Nf3 Nc6", "played");
  const e4 = tree.root.children[0];
  const nf3 = line(tree, e4, "c5 Nf3");
  const c3 = line(tree, treeNode(tree, nf3.parent), "c3");
  const d4 = line(tree, tree.root, "d4");
  return { tree, e4, nc6, nf3, c3, d4 };
}

test("moves make a tree: a known move is stepped to, a new one starts a variation", () => {
  const { tree, e4, nc6, nf3, c3, d4 } = sample();
  assert.equal(sans(treeMainline(tree)), "e4 e5 Nf3 Nc6");
  assert.equal(treeAddSan(tree, tree.root, "e4"), e4, "the same move, the same node");
  assert.deepEqual(
    tree.root.children.map((n) => n.san),
    ["e4", "d4"],
  );
  assert.deepEqual(
    e4.children.map((n) => n.san),
    ["e5", "c5"],
  );
  assert.equal(sans(treePath(tree, c3).slice(1)), "e4 c5 c3");
  assert.equal(nf3.ply, 3);
  assert.equal(c3.fen, "rnbqkbnr/pp1ppppp/8/2p5/4P3/2P5/PP1P1PPP/RNBQKBNR b KQkq - 0 2");
  assert.equal(nc6.origin, "played");
  assert.equal(d4.origin, "entered");
  assert.ok(isMainline(tree, nc6) && !isMainline(tree, nf3) && !isMainline(tree, d4));
  const ids = treeNodes(tree).map((n) => n.id);
  assert.equal(new Set(ids).size, ids.length, "every id its own");
  assert.equal(treeAddSan(tree, tree.root, "e5"), null, "not legal");
  assert.equal(treeAddUci(tree, tree.root, "e2e5"), null);

  // castling goes to the engine as the king's two-square step; a FEN's
  // move number sets the plies
  const castle = createTree("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 7");
  const o = treeAddUci(castle, castle.root, "e1h1");
  const ooo = treeAddSan(castle, o, "O-O-O");
  assert.deepEqual(uciPath(castle, ooo), ["e1g1", "e8c8"]);
  assert.deepEqual([o.san, o.ply, ooo.ply], ["O-O", 13, 14]);
  assert.equal(createTree("8/8/8/8/8/8/8/8 w - - 0 1"), null);
});

test("a variation promoted to the main line, and a move deleted with what follows it", () => {
  const { tree, e4, nc6, nf3, c3, d4 } = sample();
  treePromote(tree, c3);
  assert.equal(sans(treeMainline(tree)), "e4 c5 c3");
  assert.deepEqual(
    treeNode(tree, nf3.parent).children.map((n) => n.san),
    ["c3", "Nf3"],
  );
  assert.ok(isMainline(tree, c3) && !isMainline(tree, nc6));
  treePromote(tree, nc6);
  assert.equal(sans(treeMainline(tree)), "e4 e5 Nf3 Nc6");
  assert.deepEqual(
    e4.children.map((n) => n.san),
    ["e5", "c5"],
    "the others keep their order",
  );

  const c5 = treeNode(tree, nf3.parent);
  assert.equal(treeDelete(tree, c5), e4);
  for (const gone of [c5, nf3, c3]) assert.equal(treeNode(tree, gone.id), null);
  assert.deepEqual(
    e4.children.map((n) => n.san),
    ["e5"],
  );
  assert.equal(treeDelete(tree, e4), tree.root);
  assert.deepEqual(tree.root.children, [d4], "the variation is the main line now");
  assert.equal(treeDelete(tree, tree.root), tree.root, "the root stays");
  assert.equal(sans(lineAfter(tree.root)), "d4");
});

test("a tree kept and read again: ids, order and what the nodes carry", () => {
  const { tree, nc6, c3 } = sample();
  nc6.comment = "The main line.";
  nc6.nags = [1, 14];
  nc6.eval = { cp: 31, depth: 12 };
  nc6.clock = 299.5;
  nc6.shapes = [
    { brush: "green", orig: "e2", dest: "e4" },
    { brush: "red", orig: "d4" },
  ];
  c3.eval = { mate: -3 };
  c3.startComment = "Quieter:";
  const record = JSON.parse(JSON.stringify(treeRecord(tree)));
  const again = treeFromRecord(record);
  assert.deepEqual(treeRecord(again), treeRecord(tree));
  assert.deepEqual(
    treeNodes(again).map((n) => [n.id, n.san, n.fen, n.origin]),
    treeNodes(tree).map((n) => [n.id, n.san, n.fen, n.origin]),
  );
  const kept = treeNode(again, nc6.id);
  assert.deepEqual(
    [kept.comment, kept.nags, kept.eval, kept.clock, kept.shapes],
    [nc6.comment, nc6.nags, nc6.eval, nc6.clock, nc6.shapes],
  );
  assert.ok(again.nextId > Math.max(...treeNodes(tree).map((n) => n.id)), "new nodes take new ids");
  assert.notEqual(treeAddSan(again, again.root, "c4").id, c3.id);

  // a record changed by hand: an illegal move or a taken id ends its
  // branch, fields of the wrong kind are left out, a bad start gives none
  const changed = JSON.parse(JSON.stringify(treeRecord(tree)));
  const [e4] = changed.root.children;
  e4.children[0].uci = "e7e4";
  e4.children[1].id = e4.id;
  e4.nags = ["?", 2];
  e4.eval = { cp: "x" };
  e4.shapes = [
    { brush: "pink", orig: "e2" },
    { brush: "blue", orig: "h9" },
    { brush: "blue", orig: "h1" },
  ];
  const read = treeFromRecord(changed);
  const readE4 = read.root.children[0];
  assert.equal(readE4.children.length, 0);
  assert.deepEqual([readE4.nags, readE4.eval, readE4.shapes], [[2], null, [{ brush: "blue", orig: "h1" }]]);
  assert.equal(treeFromRecord({ startFen: "nonsense", root: {} }), null);
  assert.equal(treeFromRecord(null), null);
});

test("which moves a tree holds: played, imported or entered", () => {
  const { tree, d4 } = sample();
  assert.ok(holdsMoves(tree.root, ["entered"]));
  treeDelete(tree, d4);
  treeDelete(tree, tree.root.children[0].children[1]);
  assert.ok(!holdsMoves(tree.root, ["entered"]));
  assert.ok(holdsMoves(tree.root, ["played"]));
  assert.ok(!holdsMoves(createTree().root, ["played", "imported", "entered"]));
});
