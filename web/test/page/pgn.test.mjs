// PGN under node: what real files hold read into the tree (variations,
// comments, NAGs and the comment commands), many games in one text, what
// cannot be read, and the writer: lichess's conventions, the review's
// additions, and a round trip.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { gameList, parseGames, pgnText, readGame, readPgn } from "../../page/pgn.js";
import { createTree, treeAddSan, treeMainline, treeNodes, treeRecord } from "../../page/tree.js";

const Games = readFileSync(new URL("games.pgn", import.meta.url), "utf8");

// A tree as text, to compare two: each node's move and what it carries,
// its variations in brackets.
function dump(node) {
  const own = [node.san ?? "root", node.startComment, node.comment, node.nags.join(","), JSON.stringify(node.eval)]
    .concat(node.clock ?? "", node.shapes.map((s) => `${s.brush}:${s.orig}${s.dest ?? ""}`).join(","))
    .join("|");
  return node.children.length ? `${own} [${node.children.map(dump).join(" / ")}]` : own;
}

test("a text of many games: the chooser's list, and each game read", () => {
  const games = parseGames(Games);
  assert.deepEqual(
    gameList(games).map((g) => [g.white, g.black, g.result, g.opening]),
    [
      ["Morphy, Paul", "Duke Karl / Count Isouard", "1-0", "1. e4 e5 2. Nf3 d6 3. d4 Bg4"],
      ["Anderssen, Adolf", "Kieseritzky, Lionel", "1-0", "1. e4 e5 2. f4 exf4 3. Bc4 Qh4+"],
      ["?", "?", "*", "1. Ke3 Ke6 2. Ke4 Kf6 3. Kd5 Ke7"],
    ],
  );
  const morphy = readGame(games[0]);
  assert.equal(morphy.message, "");
  assert.equal(morphy.result, "1-0");
  assert.equal(morphy.tags.White, "Morphy, Paul");
  const main = treeMainline(morphy.tree);
  assert.equal(main.length, 33);
  assert.deepEqual([main[5].san, main[5].nags, main[5].comment], ["Bg4", [2], "A passive defence."]);
  assert.deepEqual(main[30].nags, [3]);
  const qe6 = main[27];
  assert.equal(qe6.san, "Qe6");
  const side = treeMainline({ root: { children: [treeNodes(morphy.tree).find((n) => n.san === "Qb4")] } });
  assert.equal(side.map((n) => n.san).join(" "), "Qb4 Bxf6 gxf6 Qxb4");

  const anderssen = readGame(games[1]);
  assert.equal(treeMainline(anderssen.tree).at(-1).san, "Be7#");
  const study = readGame(games[2]);
  assert.equal(study.tree.startFen, "8/8/8/4k3/8/8/4PK2/8 w - - 0 1");
  assert.equal(treeMainline(study.tree).at(-1).comment, "White has the opposition and wins.");
  assert.equal(study.result, "*");
});

// What real files hold, all in one: a byte-order mark, CRLF, an escape
// line, escaped quotes, a comment before the first move and one starting a
// variation, nested variations, NAGs both ways, the four commands.
const Rich = [
  "\uFEFF% written by hand",
  '[Event "The \\"Rich\\" Open"]',
  '[White "A \\\\ B"]',
  '[FEN "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"]',
  '[SetUp "1"]',
  "",
  "{ The Spanish? [%csl Rd4] } 3. Bb5!? { [%eval 0.17] [%clk 0:04:59] [%cal Ge2e4,Rd2d4] } 3... a6 $6",
  "( { Or } 3... Nf6 4. O-O ( 4. d3 ) 4... Nxe4 { [%eval #-3,20] } )",
  "4. Ba4 ?? Nf6 1-0",
  "",
].join("\r\n");

test("what a real file holds is read into the nodes", () => {
  const { tree, tags, result, message } = readPgn(Rich);
  assert.equal(message, "");
  assert.equal(result, "1-0");
  assert.deepEqual(tags, { Event: 'The "Rich" Open', White: "A \\ B" });
  assert.equal(tree.root.comment, "The Spanish?");
  assert.deepEqual(tree.root.shapes, [{ brush: "red", orig: "d4" }]);
  const [bb5, a6, ba4, nf6] = treeMainline(tree);
  assert.deepEqual([bb5.san, bb5.nags, bb5.comment, bb5.eval, bb5.clock], ["Bb5", [5], "", { cp: 17 }, 299]);
  assert.deepEqual(bb5.shapes, [
    { brush: "green", orig: "e2", dest: "e4" },
    { brush: "red", orig: "d2", dest: "d4" },
  ]);
  assert.deepEqual([a6.nags, ba4.nags, nf6.san], [[6], [4], "Nf6"]);
  const [, sideNf6] = bb5.children;
  assert.equal(sideNf6.startComment, "Or");
  const [oo, d3] = sideNf6.children;
  assert.deepEqual([oo.san, d3.san], ["O-O", "d3"]);
  assert.deepEqual(oo.children[0].eval, { mate: -3, depth: 20 });
});

test("the writer: lichess's conventions, lines under 80 columns, and the tree read back the same", () => {
  const tree = readPgn(Rich).tree;
  const text = pgnText(tree, { tags: { Event: "Rich" }, result: "1-0", evals: true });
  assert.equal(
    text,
    [
      '[Event "Rich"]',
      '[Site "?"]',
      '[Date "?"]',
      '[Round "?"]',
      '[White "?"]',
      '[Black "?"]',
      '[Result "1-0"]',
      '[SetUp "1"]',
      '[FEN "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"]',
      "",
      "{ The Spanish? [%csl Rd4] } 3. Bb5 $5 { [%cal Ge2e4,Rd2d4] [%eval 0.17]",
      "[%clk 0:04:59] } 3... a6 $6 ({ Or } 3... Nf6 4. O-O (4. d3) 4... Nxe4",
      "{ [%eval #-3] }) 4. Ba4 $4 Nf6 1-0",
      "",
    ].join("\n"),
  );
  const depthless = (text) => text.replace(',"depth":20', "");
  assert.equal(dump(readPgn(text).tree.root), depthless(dump(tree.root)), "all but the depth read back");
  assert.doesNotMatch(pgnText(tree), /%eval/, "evaluations only when asked for");

  // Black's number again after a comment and after a variation; a long
  // comment wrapped with the rest
  const plain = createTree();
  let at = plain.root;
  for (const san of "e4 e5 Nf3 Nc6 Bb5 a6".split(" ")) at = treeAddSan(plain, at, san);
  const [e4, , nf3] = treeMainline(plain);
  e4.comment = "Best by test. ".repeat(12).trim();
  treeAddSan(plain, nf3, "Nf6");
  treeAddSan(plain, nf3.children[0], "Bc4");
  const written = pgnText(plain);
  assert.match(written, /Best by test\. } 1\.\.\. e5 2\. Nf3 Nc6 \(2\.\.\. Nf6\) 3\. Bb5/);
  assert.ok(written.split("\n").every((line) => line.length < 80));
  assert.equal(dump(readPgn(written).tree.root), dump(plain.root));
});

test("the review's additions per node, without a change to the tree", () => {
  const tree = readPgn(Games).tree;
  const before = JSON.stringify(treeRecord(tree));
  const text = pgnText(tree, {
    result: "1-0",
    annotate: (node) =>
      node.san === "Bg4" && node.ply === 6
        ? { nags: [2, 6], comment: "Mistake. Nc6 was best.", variation: ["Nc6", "Nc3"] }
        : node.san === "d6" && node.ply === 4
          ? { comment: "The Philidor." }
          : null,
  });
  assert.match(
    text,
    /2\. Nf3 d6 \{ The Philidor\. } 3\. d4 Bg4 \$2 \$6 \{ A passive defence\. }\s\{ Mistake\. Nc6 was best\. }\s\(3\.\.\. Nc6\s4\. Nc3\) 4\. dxe5/,
  );
  assert.equal(JSON.stringify(treeRecord(tree)), before);
});

test("what cannot be read is said, and what can is kept", () => {
  const cases = [
    // text, moves of the main line read (null: no game), message
    ["", null, /^No PGN game found/],
    ["just some words", null, /^No PGN game found/],
    ['[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]\n\n1. e4 *', null, /^The FEN tag is not a legal position/],
    ['[Variant "Crazyhouse"]\n\n1. e4 *', null, /another variant \(Crazyhouse\)/],
    ["1. e4 e5 2. Ke3 Nc6", 2, /^Move 2\. Ke3 cannot be played here: the game is read up to the move before it\.$/],
    ["1. e4 e5 (1... Ke7 2. d4) (1... Kd7) 2. Nf3", 3, /^2 variations cut at a move that cannot be played\.$/],
    ['[White "A \\"quoted\\" name"]\n\n1. d4 {unclosed', 1, /^$/],
  ];
  for (const [text, moves, message] of cases) {
    const read = readPgn(text);
    assert.equal(read.tree ? treeMainline(read.tree).length : null, moves, text);
    assert.match(read.message, message, text);
  }
  assert.equal(readPgn("1. e4 e5 2. Ke3").complete, false);
});
