// What the review shows, under node with a small stand-in for the DOM: the
// marks of judged moves, the progress line and the summary table.
import assert from "node:assert/strict";
import { test } from "node:test";
import { reviewLine } from "../../page/review-line.js";
import { graphMarks, moveMark, renderProgress, renderSummary, timeLeftText } from "../../page/review-view.js";

// Elements enough for the view: tags, text, attributes, children.
function element(tag = "div", ownerDocument = { createElement: (t) => element(t, ownerDocument) }) {
  return {
    tagName: tag,
    ownerDocument,
    children: [],
    attributes: {},
    style: {},
    textContent: "",
    append(...nodes) {
      this.children.push(...nodes);
    },
    replaceChildren() {
      this.children = [];
    },
    setAttribute(name, value) {
      this.attributes[name] = value;
    },
    all(tag) {
      return this.children.flatMap((c) => [...(c.tagName === tag ? [c] : []), ...c.all(tag)]);
    },
  };
}

test("judged moves are marked in lichess's colours, others not", () => {
  const moves = [
    { ply: 1, judgement: "book" },
    { ply: 2, judgement: "inaccuracy" },
    null,
    { ply: 4, judgement: "none" },
    { ply: 5, judgement: "blunder" },
    { ply: 6, judgement: "mistake" },
  ];
  assert.deepEqual(moveMark(moves[1]), { judgement: "inaccuracy", symbol: "?!", colour: "#56b4e9" });
  assert.equal(moveMark(moves[0]), null);
  assert.deepEqual(graphMarks(moves), [
    { ply: 2, judgement: "inaccuracy", colour: "#56b4e9" },
    { ply: 5, judgement: "blunder", colour: "#df5353" },
    { ply: 6, judgement: "mistake", colour: "#e69f00" },
  ]);
});

test("the progress names the move searched, the count and the time left", () => {
  const line = reviewLine("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ["e2e4", "c7c5"]);
  const box = element();
  renderProgress(box, { ply: 2, done: 2, total: 3, secondsLeft: 125.4 }, line);
  assert.deepEqual(
    box.children.map((c) => c.textContent),
    ["", "Move 1... c5", "2 of 3", "about 2 min 5 s left"],
  );
  assert.deepEqual([box.children[0].value, box.children[0].max], [2, 3]);
  renderProgress(box, { ply: 0, done: 0, total: 3, secondsLeft: null }, line);
  assert.deepEqual(
    box.children.map((c) => c.textContent),
    ["", "Start position", "0 of 3"],
  );
  assert.deepEqual([0.2, 40, 125, 3599.6, 3600, 3930, 7229].map(timeLeftText), [
    "about 1 s left",
    "about 40 s left",
    "about 2 min 5 s left",
    "about 1 h left",
    "about 1 h left",
    "about 1 h 5 min left",
    "about 2 h left",
  ]);
});

test("the summary table: each side's accuracy, counts and average loss", () => {
  const box = element();
  const white = { accuracy: 93.14, inaccuracy: 2, mistake: 1, blunder: 0, loss: 23, moves: 30 };
  renderSummary(box, { white, black: null }, { white: "Morphy", black: "Duke" });
  const rows = box.all("tr").map((tr) => tr.children.map((c) => c.textContent));
  assert.deepEqual(rows, [
    ["", "Morphy", "Duke"],
    ["Accuracy", "93.1 %", "–"],
    ["Inaccuracies", "2", "–"],
    ["Mistakes", "1", "–"],
    ["Blunders", "0", "–"],
    ["Average centipawn loss", "23", "–"],
  ]);
  const mistakes = box.all("td").filter((td) => td.attributes["data-judgement"] === "mistake");
  assert.deepEqual(
    mistakes.map((td) => [td.attributes["data-side"], td.style.color]),
    [
      ["white", "#e69f00"],
      ["black", "#e69f00"],
    ],
  );
});
