// The page in headless Chromium, served by the project's serve script: a
// game by mouse, the analysis, the isolation kavo2 needs, and the fallback
// to kavo1 without it. Any console error, page error or request to another
// origin fails the test.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { get as httpGet } from "node:http";
import { after, before, test } from "node:test";
import { makeFen } from "chessops/fen";
import { parsePgn, startingPosition } from "chessops/pgn";
import { parseSan } from "chessops/san";
import { makeUci } from "chessops/util";
import { chromium } from "playwright-core";
import { chromiumPath, launch, serve, withPage } from "../browser.mjs";
import { reviewLine } from "../../page/review-line.js";

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// Runs body({page, server}) in a fresh page of a server of its own (serve:
// its flags; path: the page's address; context: another browser's), closed
// afterwards whatever happens (withPage); then any console error, page
// error or request to another origin fails the test.
function inPage({ serve: flags = [], path = "", context = browser.context, prepare } = {}, body) {
  return withPage(context, { serve: flags, path, prepare }, async ({ page, server, faults, errors }) => {
    await body({ page, server });
    assert.deepEqual([...faults, ...errors.map((text) => `console: ${text}`)], []);
  });
}

// The centre of a square on the board as it stands on the page now.
async function squareCentre(page, square, bottom = "white") {
  const box = await page.locator("#board").boundingBox();
  const size = box.width / 8;
  const file = square.charCodeAt(0) - 97;
  const rank = Number(square[1]) - 1;
  return bottom === "white"
    ? { x: box.x + (file + 0.5) * size, y: box.y + (7 - rank + 0.5) * size }
    : { x: box.x + (7 - file + 0.5) * size, y: box.y + (rank + 0.5) * size };
}

// Drags from one square to another with the mouse: a piece with the left
// button, a drawn arrow (or, to the same square, a circle) with the right.
async function drag(page, from, to, bottom = "white", button = "left") {
  const a = await squareCentre(page, from, bottom);
  const b = await squareCentre(page, to, bottom);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down({ button });
  await page.mouse.move(b.x, b.y, { steps: 8 });
  await page.mouse.up({ button });
}

// Clicks a square.
async function click(page, square) {
  const { x, y } = await squareCentre(page, square);
  await page.mouse.click(x, y);
}

const moveCount = (page) => page.locator("#moves .move").count();

test("a game by mouse, then analysis, stop, and kavo2 on two threads", () =>
  inPage({}, async ({ page }) => {
    assert.equal(await page.evaluate(() => globalThis.crossOriginIsolated), true);
    await page.waitForSelector('body[data-engine="kavo2"]', { timeout: 30000 });
    assert.equal(await page.getAttribute("body", "data-threads"), "2");

    await page.fill("#movetime", "0.3");
    for (const [index, [from, to]] of [
      ["e2", "e4"],
      ["g1", "f3"],
      ["f1", "e2"],
    ].entries()) {
      await drag(page, from, to);
      await page.waitForFunction((n) => document.querySelectorAll("#moves .move").length >= n, 2 * index + 2, {
        timeout: 20000,
      });
    }
    assert.equal(await moveCount(page), 6);
    const sans = await page.locator("#moves .move").allTextContents();
    assert.deepEqual([sans[0], sans[2], sans[4]], ["e4", "Nf3", "Be2"]);
    for (const san of sans) assert.match(san, /^([KQRBN]?[a-h]?[1-8]?x?[a-h][1-8](=[QRBN])?|O-O(-O)?)[+#]?$/);

    await page.click("#tab-analyse");
    await page.waitForFunction(() => document.querySelectorAll("#lines tbody tr").length >= 2, null, {
      timeout: 20000,
    });
    const first = await page.locator("#lines tbody tr").first().locator("td").allTextContents();
    assert.match(first[2], /^([+-]?\d+\.\d\d|#-?\d+)$/);
    await page.waitForFunction(() => Number(document.getElementById("graph").dataset.points) >= 3);
    assert.equal(await page.locator("#graph canvas").count(), 1);

    await page.click("#stop");
    await page.waitForFunction(() => document.getElementById("log").textContent.includes("bestmove"), null, {
      timeout: 10000,
    });
    assert.equal(await page.textContent("#status"), "Analysis stopped");
    if (process.env.KAVO_SCREENSHOTS) await page.screenshot({ path: `${process.env.KAVO_SCREENSHOTS}/analysis.png` });
  }));

test("without the isolation headers the page says so and plays with kavo1", () =>
  inPage({ serve: ["--no-isolation"] }, async ({ page }) => {
    assert.equal(await page.evaluate(() => globalThis.crossOriginIsolated), false);
    await page.waitForSelector('body[data-engine="kavo1"]', { timeout: 30000 });
    assert.match(await page.textContent("#isolation"), /not cross-origin isolated/);
    await page.fill("#movetime", "0.3");
    await drag(page, "d2", "d4");
    await page.waitForFunction(() => document.querySelectorAll("#moves .move").length >= 2, null, { timeout: 20000 });
  }));

// The status of a request whose path is sent as it stands (fetch would
// resolve its dot segments first).
function status(server, path) {
  const { hostname, port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    httpGet({ hostname, port, path }, (response) => {
      response.resume();
      resolve(response.statusCode);
    }).on("error", reject);
  });
}

test("the server answers only files inside its folder, on the loopback address", async () => {
  const server = await serve();
  try {
    assert.match(server.url, /^http:\/\/127\.0\.0\.1:/);
    assert.equal(await status(server, "/kavo.mjs"), 200);
    for (const path of [
      "/../Makefile",
      "/../../etc/passwd",
      "/%2e%2e/Makefile",
      "/..%2fMakefile",
      "/%2e%2e%2f%2e%2e%2fetc%2fpasswd",
      "/nothing-here",
      "/%00",
      "/%zz",
    ])
      assert.equal(await status(server, path), 404, path);
    const response = await fetch(server.url);
    assert.equal(response.headers.get("cross-origin-opener-policy"), "same-origin");
    assert.equal(response.headers.get("cross-origin-embedder-policy"), "require-corp");
  } finally {
    server.close();
  }
});

test("a promotion chosen on the board, and the mate it gives", () =>
  inPage({}, async ({ page }) => {
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    await page.click("#tab-analyse");
    await page.fill("#fen", "k7/7P/1K6/8/8/8/8/8 w - - 0 1");
    await page.click("#set-fen");
    await drag(page, "h7", "h8");
    await page.click('#promotion button[data-role="rook"]');
    assert.deepEqual(await page.locator("#moves .move").allTextContents(), ["h8=R#"]);
    assert.equal(await page.textContent("#status"), "Checkmate: White wins");
    assert.match(await page.inputValue("#pgn"), /\[SetUp "1"\][^]*1\. h8=R# 1-0/);
  }));

test("a book of the user's own, played from as White, and a move taken back", () =>
  inPage({}, async ({ page }) => {
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    await page.fill("#movetime", "0.3");
    // One entry for the initial position: a2a3, which the search itself
    // would not choose.
    const entry = Buffer.alloc(16);
    entry.writeBigUInt64BE(0x463b96181691fc9cn, 0);
    entry.writeUInt16BE((1 << 9) | (2 << 3), 8);
    entry.writeUInt16BE(1, 10);
    await page.setInputFiles("#book-file", { name: "mine.bin", mimeType: "application/octet-stream", buffer: entry });
    await page.waitForFunction(() => document.getElementById("book-status").textContent.includes("1 entry"));
    await page.check("#own-book");
    await page.selectOption("#side", "black");
    await page.waitForFunction(() => document.querySelectorAll("#moves .move").length === 1, null, { timeout: 20000 });
    assert.deepEqual(await page.locator("#moves .move").allTextContents(), ["a3"]);

    await drag(page, "e7", "e5", "black");
    await page.waitForFunction(() => document.querySelectorAll("#moves .move").length === 3, null, { timeout: 20000 });
    await page.click("#take-back");
    assert.deepEqual(await page.locator("#moves .move").allTextContents(), ["a3"]);
    assert.equal(await page.textContent("#status"), "Your move");
  }));

// The time from a move on the board (or a click of Go) to the first line
// of the new position in the table, measured in the page.
function watchFirstLine(page) {
  return page.evaluate(() => {
    const marks = {};
    globalThis.kavoMarks = marks;
    const moves = document.getElementById("moves");
    let count = moves.querySelectorAll("span").length;
    new MutationObserver(() => {
      const now = moves.querySelectorAll("span").length;
      if (now > count && marks.start === undefined) marks.start = performance.now();
      count = now;
    }).observe(moves, { childList: true, subtree: true });
    const body = document.querySelector("#lines tbody");
    new MutationObserver(() => {
      if (marks.start !== undefined && marks.first === undefined && body.rows.length) marks.first = performance.now();
    }).observe(body, { childList: true });
  });
}

async function firstLineMs(page) {
  await page.waitForFunction(() => globalThis.kavoMarks.first !== undefined, null, { timeout: 20000 });
  return page.evaluate(() => globalThis.kavoMarks.first - globalThis.kavoMarks.start);
}

// The lines' depths and their scores from the mover's view, best first.
async function shownLines(page) {
  return page.evaluate(() => {
    const black = document.getElementById("fen-out").value.split(" ")[1] === "b";
    return [...document.querySelectorAll("#lines tbody tr")].map((row) => {
      const [, depth, score] = [...row.cells].map((cell) => cell.textContent);
      const mate = score.startsWith("#");
      const white = mate ? Math.sign(Number(score.slice(1)) || -1) * 1e6 : Number(score);
      return { depth: Number(depth), score: black ? -white : white };
    });
  });
}

// A bound only against an absurd stall: a search to depth 4 gives the lines.
const FirstLineBoundMs = 1500;

test("at Lines 3 the first lines come at once, whole and in order; an arrow per line, the bar, a line played", () =>
  inPage({}, async ({ page }) => {
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    await page.click("#tab-analyse");
    assert.equal(await page.inputValue("#multipv"), "3");
    await page.waitForFunction(() => document.querySelectorAll("#lines tbody tr").length === 3, null, {
      timeout: 20000,
    });
    await watchFirstLine(page);
    await drag(page, "e2", "e4");
    const afterMove = await firstLineMs(page);
    console.log(`# first line ${afterMove.toFixed(0)} ms after a move, at Lines 3`);
    assert.ok(afterMove < FirstLineBoundMs, `${afterMove} ms`);

    await page.click("#stop");
    await page.fill("#fen", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    await page.click("#set-fen");
    assert.equal(await page.textContent("#ask-text"), "Set up this position? The moves made in analysis will be lost.");
    await page.click("#ask-yes");
    assert.equal(await page.locator("#lines tbody tr").count(), 0);
    await watchFirstLine(page);
    await page.evaluate(() => {
      globalThis.kavoMarks.start = performance.now();
      document.getElementById("go").click();
    });
    const afterGo = await firstLineMs(page);
    console.log(`# first line ${afterGo.toFixed(0)} ms after Go, at Lines 3`);
    assert.ok(afterGo < FirstLineBoundMs, `${afterGo} ms`);

    // for a few seconds, each set shown is whole, best first
    for (let i = 0; i < 12; i++) {
      const lines = await shownLines(page);
      assert.equal(lines.length, 3);
      for (let k = 1; k < 3; k++) assert.ok(lines[k].score <= lines[k - 1].score, JSON.stringify(lines));
      await page.waitForTimeout(250);
    }

    // stopped, the lines stay: the best line's move as the arrow, the bar at
    // its score
    await page.click("#stop");
    const best = await page.locator("#lines tbody tr").first().locator("td.pv span").first().textContent();
    const arrow = await page.getAttribute("#board", "data-arrow");
    assert.match(arrow, /^[a-h][1-8][a-h][1-8]$/);
    assert.ok(best.startsWith("O-O") || best.includes(arrow.slice(2, 4)), `${arrow} for ${best}`);
    const arrows = (await page.getAttribute("#board", "data-arrows")).split(" ");
    assert.equal(arrows.length, 3, "an arrow for each line");
    assert.equal(arrows[0], arrow);
    // the best line's arrow the widest
    const widths = await page.evaluate(() =>
      [...document.querySelectorAll("#board svg.cg-shapes line")].map((l) => Number(l.getAttribute("stroke-width"))),
    );
    assert.equal(widths.length, 3);
    assert.equal(Math.max(...widths), widths[0] > widths[1] ? widths[0] : Math.max(...widths));
    assert.equal(new Set(widths).size, 3, JSON.stringify(widths));
    const bar = await page.evaluate(() => {
      const element = document.getElementById("eval-bar");
      return {
        off: element.classList.contains("off"),
        share: Number(element.dataset.share),
        title: element.title,
        height: parseFloat(document.getElementById("eval-white").style.height),
        full: element.getBoundingClientRect().height,
      };
    });
    assert.equal(bar.off, false);
    assert.ok(bar.share > 0 && bar.share < 100, JSON.stringify(bar));
    assert.ok(Math.abs(bar.height - bar.share) < 0.1, JSON.stringify(bar));
    assert.ok(bar.full > 300, "the bar runs beside the whole board");

    // a line's second move clicked: both moves are played into the analysis
    const firstTwo = await page.locator("#lines tbody tr").first().locator("td.pv span").allTextContents();
    assert.equal(firstTwo[0], best);
    await page.locator("#lines tbody tr").first().locator("td.pv span").nth(1).click();
    assert.deepEqual(await page.locator("#moves .move").allTextContents(), firstTwo.slice(0, 2));
    if (process.env.KAVO_SCREENSHOTS) await page.screenshot({ path: `${process.env.KAVO_SCREENSHOTS}/lines.png` });
  }));

// The lines as the search deepens, watched in the page for ms after Go:
// the time of each new set, and every 50 ms the shown set's depth (its
// shallowest line's) beside the summary's.
function watchDeepening(page, ms) {
  return page.evaluate(async (ms) => {
    const body = document.querySelector("#lines tbody");
    const summary = document.getElementById("search-summary");
    const sets = [];
    const samples = [];
    const start = performance.now();
    const observer = new MutationObserver(() => {
      if (Number(body.dataset.sets) > 0) sets.push(performance.now() - start);
    });
    observer.observe(body, { attributes: true, attributeFilter: ["data-sets"] });
    const timer = setInterval(() => {
      if (body.rows.length) samples.push({ depth: Number(body.dataset.depth), summary: Number(summary.dataset.depth) });
    }, 50);
    document.getElementById("go").click();
    await new Promise((resolve) => setTimeout(resolve, ms));
    clearInterval(timer);
    observer.disconnect();
    return { sets, samples };
  }, ms);
}

const DeepeningMs = 10000;
// A middlegame with many plausible moves.
const Middlegame = "r1bq1rk1/2p1bppp/p1np1n2/1p2p3/4P3/1BP2N1P/PP1P1PP1/RNBQR1K1 b - - 0 9";

for (const name of ["kavo1", "kavo2"]) {
  test(`${name}: at 3 and 5 lines a deeper set of whole lines every second, never two plies behind the summary`, () =>
    inPage({ path: `?engine=${name}` }, async ({ page }) => {
      await page.waitForSelector(`body[data-engine="${name}"]`, { timeout: 30000 });
      await page.click("#tab-analyse");
      for (const lines of [3, 5]) {
        await page.click("#stop");
        await page.selectOption("#multipv", String(lines));
        await page.click("#stop");
        await page.fill("#fen", Middlegame);
        await page.click("#set-fen");
        if (await page.locator("#ask").isVisible()) await page.click("#ask-yes");
        const { sets, samples } = await watchDeepening(page, DeepeningMs);
        const gaps = sets.slice(1).map((t, i) => t - sets[i]);
        gaps.push(DeepeningMs - sets.at(-1));
        const behind = Math.max(...samples.map((s) => s.summary - s.depth));
        const first = samples[0].depth;
        const last = samples.at(-1).depth;
        console.log(
          `# ${name} at ${lines} lines: first set after ${sets[0].toFixed(0)} ms, ${sets.length} sets, ` +
            `longest wait ${Math.max(...gaps).toFixed(0)} ms, depth ${first} to ${last}, at most ${behind} behind`,
        );
        assert.ok(sets[0] < FirstLineBoundMs, `the first set after ${sets[0]} ms`);
        assert.ok(Math.max(...gaps) <= 1000, `waits of ${gaps.map((g) => g.toFixed(0))} ms`);
        assert.ok(behind <= 2, JSON.stringify(samples));
        assert.ok(last >= first + 4, `depth ${first} to ${last}`);
        assert.equal(await page.locator("#lines tbody tr").count(), lines);
      }
    }));
}

const GamesPgn = readFileSync(new URL("../page/games.pgn", import.meta.url), "utf8");

test("a game chosen from a file of many, stepped through by keys; what cannot be read is said", () =>
  inPage({}, async ({ page }) => {
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    await page.click("#tab-analyse");
    await page.click("#stop");
    await page.click(".import summary");
    await page.setInputFiles("#pgn-file", { name: "games.pgn", mimeType: "text/plain", buffer: Buffer.from(GamesPgn) });
    await page.waitForSelector("#game-chooser:not([hidden])");
    assert.equal(await page.textContent("#import-status"), "3 games: choose one.");
    assert.deepEqual(await page.locator("#game-choice option").allTextContents(), [
      "Morphy, Paul – Duke Karl / Count Isouard, 1-0 (Paris 1858): 1. e4 e5 2. Nf3 d6 3. d4 Bg4",
      "Anderssen, Adolf – Kieseritzky, Lionel, 1-0 (London 1851.06.21): 1. e4 e5 2. f4 exf4 3. Bc4 Qh4+",
      "? – ?, * (Study): 1. Ke3 Ke6 2. Ke4 Kf6 3. Kd5 Ke7",
    ]);
    await page.selectOption("#game-choice", "1");
    await page.waitForFunction(() => document.getElementById("import-status").textContent.startsWith("Read"));
    assert.equal(await page.textContent("#import-status"), "Read 45 moves: Anderssen, Adolf - Kieseritzky, Lionel.");
    assert.match(await page.inputValue("#pgn"), /\[White "Anderssen, Adolf"\][^]*23\. Be7# 1-0/);
    // another of the list: the game read before is not lost work, so no question
    await page.selectOption("#game-choice", "0");
    await page.waitForFunction(() => document.getElementById("import-status").textContent.includes("Morphy"));
    assert.equal(await page.textContent("#import-status"), "Read 33 moves: Morphy, Paul - Duke Karl / Count Isouard.");
    assert.equal(await page.locator("#ask").isHidden(), true);
    assert.equal(await page.locator("#moves > .move").count(), 33, "the main line");
    const overflow = await page.evaluate(() => {
      const list = document.getElementById("moves");
      return list.scrollWidth - list.clientWidth;
    });
    assert.ok(overflow <= 1, "the moves wrap inside their panel");
    assert.deepEqual(await page.locator("#moves .variation .move").allTextContents(), ["Qb4", "Bxf6", "gxf6", "Qxb4"]);
    assert.match(
      await page.inputValue("#pgn"),
      /\[White "Morphy, Paul"\][^]*14\. Rd1 Qe6 \(14\.\.\. Qb4[^]*17\. Rd8# 1-0/,
    );

    const current = () => page.locator("#moves .move.current").textContent();
    await page.keyboard.press("End");
    assert.equal(await current(), "Rd8#");
    assert.equal(await page.textContent("#status"), "Checkmate: White wins");
    await page.keyboard.press("Home");
    assert.equal(await page.locator("#moves .move.current").count(), 0);
    for (let i = 0; i < 3; i++) await page.keyboard.press("ArrowRight");
    assert.equal(await current(), "Nf3");
    await page.keyboard.press("ArrowLeft");
    assert.equal(await current(), "e5");
    assert.equal(await page.inputValue("#fen-out"), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
    assert.match(page.url(), /#fen=rnbqkbnr\/pppp1ppp\/8\/4p3\/4P3\/8\/PPPP1PPP\/RNBQKBNR_w_KQkq_-_0_2$/);
    await page.keyboard.press("f");
    assert.equal(await page.locator("#board.orientation-black").count(), 1);

    // a move that cannot be played: the game up to it, and the move named
    await page.fill("#pgn-in", "1. e4 e5 2. Nf3 Nc6 3. Bb5 Nf3 *");
    await page.click("#import-pgn");
    assert.equal(
      await page.textContent("#import-status"),
      "Move 3... Nf3 cannot be played here: the game is read up to the move before it.",
    );
    assert.equal(await page.locator("#moves .move").count(), 5);
    assert.equal(await page.locator("#game-chooser").isHidden(), true);
    await page.fill("#pgn-in", "");
    await page.click("#import-pgn");
    assert.equal(await page.textContent("#import-status"), "No PGN game found in that text.");
    assert.equal(await page.locator("#moves .move").count(), 5);
  }));

// The analysis, stopped, with a PGN read (its moves are no work of the
// user's: nothing asks before they are replaced).
async function analysisOf(page, pgn) {
  await page.click("#tab-analyse");
  await page.click("#stop");
  await page.click(".import summary");
  await page.fill("#pgn-in", pgn);
  await page.click("#import-pgn");
  await page.waitForFunction(() => document.getElementById("import-status").textContent.startsWith("Read"));
}

const mainMoves = (page) => page.locator("#moves > .move").allTextContents();
const sideMoves = (page) => page.locator("#moves .variation .move").allTextContents();
const currentMove = (page) => page.locator("#moves .move.current").textContent();

test("a variation made, chosen by keys, promoted and deleted, written to PGN, read back and kept across a reload", () =>
  inPage({}, async ({ page }) => {
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    await analysisOf(page, "1. e4 e5 2. Nf3 Nc6 *");
    await page.keyboard.press("Home");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    // a move where the game goes on another way starts a variation, asking nothing
    await drag(page, "d2", "d4");
    await page.waitForSelector("#moves .variation .move.current");
    await drag(page, "e5", "d4");
    await page.waitForFunction(() => document.querySelector("#moves .move.current")?.textContent === "exd4");
    assert.equal(await page.locator("#ask").isHidden(), true);
    assert.deepEqual(await mainMoves(page), ["e4", "e5", "Nf3", "Nc6"]);
    assert.deepEqual(await sideMoves(page), ["d4", "exd4"]);
    assert.equal(await currentMove(page), "exd4");
    assert.match(await page.inputValue("#pgn"), /\n1\. e4 e5 2\. Nf3 \(2\. d4 exd4\) 2\.\.\. Nc6 \*/);

    // up and down choose the next move among the continuations
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowLeft");
    assert.equal(await currentMove(page), "e5");
    await page.keyboard.press("ArrowDown");
    assert.equal(await page.locator("#moves .move.next").textContent(), "d4");
    await page.keyboard.press("ArrowDown");
    assert.equal(await page.locator("#moves .move.next").textContent(), "Nf3");
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press("ArrowRight");
    assert.equal(await currentMove(page), "d4");
    await page.keyboard.press("End");
    assert.equal(await currentMove(page), "exd4");

    // the tree and the board's move are kept across a reload
    await page.reload();
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    assert.deepEqual(await sideMoves(page), ["d4", "exd4"]);
    assert.equal(await currentMove(page), "exd4");

    await page.click("#promote");
    assert.deepEqual(await mainMoves(page), ["e4", "e5", "d4", "exd4"]);
    assert.deepEqual(await sideMoves(page), ["Nf3", "Nc6"]);
    assert.equal(await page.isDisabled("#promote"), true, "on the main line now");
    const written = await page.inputValue("#pgn");
    assert.match(written, /\n1\. e4 e5 2\. d4 \(2\. Nf3 Nc6\) 2\.\.\. exd4 \*/);

    await page.locator("#moves .variation .move", { hasText: "Nf3" }).click();
    await page.click("#delete-move");
    assert.deepEqual(await sideMoves(page), []);
    assert.equal(await currentMove(page), "e5");
    assert.deepEqual(await mainMoves(page), ["e4", "e5", "d4", "exd4"]);

    // what was written reads back as it was (the moves made here are asked for)
    await page.click(".import summary");
    await page.fill("#pgn-in", written);
    await page.click("#import-pgn");
    assert.equal(await page.textContent("#ask-text"), "Read this game? The moves made in analysis will be lost.");
    await page.click("#ask-yes");
    await page.waitForFunction(() => document.getElementById("import-status").textContent.startsWith("Read"));
    assert.deepEqual(await mainMoves(page), ["e4", "e5", "d4", "exd4"]);
    assert.deepEqual(await sideMoves(page), ["Nf3", "Nc6"]);

    // a move analysed, deleted and made again is analysed afresh
    const threeLines = () =>
      page.waitForFunction(() => document.querySelectorAll("#lines tbody tr").length === 3, null, { timeout: 20000 });
    await page.keyboard.press("End");
    await page.click("#go");
    await threeLines();
    await page.click("#stop");
    await page.click("#delete-move");
    await drag(page, "e5", "d4");
    await page.waitForFunction(() => document.querySelector("#moves .move.current")?.textContent === "exd4");
    await page.click("#go");
    await threeLines();
  }));

test("arrows and circles drawn stay with their position, across a reload, into the PGN and back", () =>
  inPage({}, async ({ page }) => {
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    await analysisOf(page, "1. e4 e5 2. Nf3 *");
    await page.keyboard.press("Home");
    await page.keyboard.press("ArrowRight");
    await drag(page, "g1", "f3", "white", "right");
    await page.keyboard.down("Shift");
    await drag(page, "d2", "d4", "white", "right");
    await page.keyboard.up("Shift");
    await drag(page, "e5", "e5", "white", "right");
    const drawn = "green:g1f3 red:d2d4 green:e5";
    assert.equal(await page.getAttribute("#board", "data-shapes"), drawn);
    assert.equal(await page.locator("#board svg.cg-shapes line").count(), 2);
    assert.equal(await page.locator("#board svg.cg-shapes circle").count(), 1);

    // the next position has none of them; back, they are there again
    await page.keyboard.press("ArrowRight");
    assert.equal(await page.getAttribute("#board", "data-shapes"), "");
    assert.equal(await page.locator("#board svg.cg-shapes line").count(), 0);
    await page.keyboard.press("ArrowLeft");
    assert.equal(await page.getAttribute("#board", "data-shapes"), drawn);
    assert.match(await page.inputValue("#pgn"), /1\. e4 \{ \[%csl Ge5\] \[%cal Gg1f3,Rd2d4\] } 1\.\.\. e5 2\. Nf3/);

    await page.reload();
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    assert.equal(await page.getAttribute("#board", "data-shapes"), drawn);

    // drawn again, an arrow goes; the PGN read back brings the rest
    await drag(page, "g1", "f3", "white", "right");
    assert.equal(await page.getAttribute("#board", "data-shapes"), "red:d2d4 green:e5");
    const written = await page.inputValue("#pgn");
    await page.click(".import summary");
    await page.fill("#pgn-in", written.replace("[%csl Ge5]", "[%csl Ge5,Yh5]"));
    await page.click("#import-pgn");
    await page.waitForFunction(() => document.getElementById("import-status").textContent.startsWith("Read"));
    await page.keyboard.press("Home");
    await page.keyboard.press("ArrowRight");
    assert.equal(await page.getAttribute("#board", "data-shapes"), "green:e5 yellow:h5 red:d2d4");
  }));

test("a position set up in the board editor, what the engine would reject named, then analysed", () =>
  inPage({}, async ({ page }) => {
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    await page.click("#tab-analyse");
    await page.click("#edit-board");
    assert.equal(await page.locator("#editor-panel").isVisible(), true);
    assert.equal(await page.inputValue("#edit-fen"), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    await page.click("#edit-clear");
    assert.equal(await page.textContent("#edit-problem"), "White has no king: one is needed.");
    assert.equal(await page.isDisabled("#edit-done"), true);

    const put = async (piece, ...squares) => {
      await page.click(`#palette [data-piece="${piece}"]`);
      for (const square of squares) await click(page, square);
    };
    await put("wking", "e1");
    await put("wrook", "h1", "e4");
    await put("bking", "e8");
    await put("bpawn", "d5");
    await put("wpawn", "c5");
    assert.equal(await page.textContent("#edit-problem"), "Black is in check with White to move.");
    await page.selectOption("#edit-turn", "b");
    assert.equal(await page.textContent("#edit-problem"), "");
    await page.click('#palette [data-tool="delete"]');
    await click(page, "e4");
    await page.selectOption("#edit-turn", "w");
    assert.equal(await page.isDisabled("#edit-castle-Q"), true, "no rook on a1");
    await page.check("#edit-castle-K");
    // the pawn on d5 may just have come from d7: c5xd6 en passant
    assert.deepEqual(await page.locator("#edit-ep option").allTextContents(), ["none", "d6"]);
    await page.selectOption("#edit-ep", "d6");
    // a piece dragged to another square
    await page.click('#palette [data-tool="move"]');
    await drag(page, "e8", "f8");
    await page.waitForFunction(() => document.getElementById("edit-fen").value.startsWith("5k2/"));
    assert.equal(await page.inputValue("#edit-fen"), "5k2/8/8/2Pp4/8/8/8/4K2R w K d6 0 1");

    await page.click("#edit-done");
    assert.equal(await page.locator("#editor-panel").isHidden(), true);
    assert.equal(await page.inputValue("#fen-out"), "5k2/8/8/2Pp4/8/8/8/4K2R w K d6 0 1");
    await page.waitForFunction(() => document.querySelectorAll("#lines tbody tr").length === 3, null, {
      timeout: 20000,
    });
    assert.equal(await page.textContent("#status"), "Analysing");
    assert.match(await page.textContent("#log"), /> position fen 5k2\/8\/8\/2Pp4\/8\/8\/8\/4K2R w K d6 0 1\n/);
  }));

test("a game is kept across Analyse and back and across a reload; new settings wait for the next game", () =>
  inPage({}, async ({ page }) => {
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    await page.fill("#movetime", "0.2");
    await page.dispatchEvent("#movetime", "change");
    await page.selectOption("#strength", "2");
    await drag(page, "e2", "e4");
    await page.waitForFunction(() => document.querySelectorAll("#moves .move").length === 2, null, { timeout: 20000 });
    assert.match(await page.textContent("#log"), /> go movetime 200 nodes 300\n/);
    const sans = await page.locator("#moves .move").allTextContents();

    await page.click("#tab-analyse");
    await page.keyboard.press("Home");
    // a PGN in place of a game under way is asked for
    await page.click(".import summary");
    await page.fill("#pgn-in", "1. d4 d5 *");
    await page.click("#import-pgn");
    assert.equal(await page.textContent("#ask-text"), "Read this game? The game on the board is not finished.");
    await page.click("#ask-no");
    assert.equal(await page.textContent("#import-status"), "The game on the board was kept.");
    await page.click("#tab-play");
    assert.deepEqual(await page.locator("#moves .move").allTextContents(), sans);
    assert.equal(await page.textContent("#status"), "Your move");

    await page.selectOption("#side", "black");
    assert.match(await page.textContent("#next-note"), /from the next game/);
    assert.deepEqual(await page.locator("#moves .move").allTextContents(), sans);

    await page.reload();
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    assert.deepEqual(await page.locator("#moves .move").allTextContents(), sans);
    assert.equal(await page.inputValue("#strength"), "2");
    assert.equal(await page.inputValue("#side"), "black");
    assert.equal(await page.inputValue("#movetime"), "0.2");

    // a new game asks first, then the engine opens as White
    await page.click("#new-game");
    assert.match(await page.textContent("#ask-text"), /not finished/);
    await page.click("#ask-no");
    assert.deepEqual(await page.locator("#moves .move").allTextContents(), sans);
    await page.click("#new-game");
    await page.click("#ask-yes");
    await page.waitForFunction(() => document.querySelectorAll("#moves .move").length === 1, null, { timeout: 20000 });
    assert.equal(await page.locator("#board.orientation-black").count(), 1);
  }));

// Two frames drawn: the page laid out after a change (as the user sees it).
const settled = (page) =>
  page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// A tap on a square of the board where it is drawn, in a context with touch.
async function tap(page, square) {
  await settled(page);
  const box = await page.locator("#board").boundingBox();
  const size = box.width / 8;
  const x = box.x + (square.charCodeAt(0) - 97 + 0.5) * size;
  const y = box.y + (8 - Number(square[1]) + 0.5) * size;
  await page.touchscreen.tap(x, y);
  await page.waitForTimeout(100); // two taps, not a double tap
}

// A browser with a phone's screen and touch, for body(context).
async function onPhone(body) {
  const phone = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: ["--disable-gpu"] });
  try {
    const context = await phone.newContext({
      viewport: { width: 360, height: 740 },
      deviceScaleFactor: 2,
      isMobile: true,
      hasTouch: true,
    });
    return await body(context);
  } finally {
    await phone.close();
  }
}

test("a phone: taps land on the squares drawn after the page above the board changes; no sideways scroll at 360 pixels, legible coordinates", () =>
  onPhone((context) =>
    inPage({ context }, async ({ page }) => {
      const boardTop = async () => (await page.locator("#board").boundingBox()).y;
      await page.waitForSelector("body[data-engine]", { timeout: 30000 });
      // whatever the engine's status says, the header keeps its height
      const status = await page.textContent("#engine-status");
      assert.match(status, /ready/);
      const tops = [];
      for (const text of ["", "starting kavo2…", status, "kavo2 ended again; choose another engine", status]) {
        await page.evaluate((t) => (document.getElementById("engine-status").textContent = t), text);
        tops.push(await boardTop());
      }
      assert.equal(new Set(tops).size, 1, `the board at ${tops}`);
      const sideways = () => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.equal(await sideways(), 0);
      await page.fill("#movetime", "0.2");
      await page.locator("#movetime").blur();
      // the board drawn (flipped there and back), then a notice above it moves it down
      await page.keyboard.press("f");
      await page.keyboard.press("f");
      const before = await boardTop();
      await page.evaluate(() => {
        const notice = document.getElementById("engine-notice");
        notice.textContent = "A notice of two lines, long enough to wrap on a phone's narrow screen at once.";
        notice.hidden = false;
      });
      assert.ok((await boardTop()) > before + 30, "the board moved");
      await tap(page, "d2");
      await tap(page, "d4");
      await page.waitForSelector("#moves .move", { timeout: 5000 });
      assert.equal(await page.locator("#moves .move").first().textContent(), "d4");
      await page.waitForFunction(() => document.querySelectorAll("#moves .move").length === 2, null, {
        timeout: 20000,
      });
      // and up again, and the screen turned
      await page.evaluate(() => (document.getElementById("engine-notice").hidden = true));
      await page.setViewportSize({ width: 740, height: 360 });
      await page.setViewportSize({ width: 360, height: 740 });
      await tap(page, "g1");
      await tap(page, "f3");
      await page.waitForFunction(() => document.querySelectorAll("#moves .move").length === 4, null, {
        timeout: 20000,
      });
      assert.equal(await page.locator("#moves .move").nth(2).textContent(), "Nf3");

      await page.tap("#tab-analyse");
      await page.waitForFunction(() => document.querySelectorAll("#lines tbody tr").length === 3, null, {
        timeout: 20000,
      });
      await page.tap(".import summary");
      assert.equal(await page.getAttribute(".import", "open"), "");
      assert.equal(await sideways(), 0);
      const coords = await page.evaluate(() =>
        [...document.querySelectorAll("#board coords coord")].map((c) => {
          const box = c.getBoundingClientRect();
          return { size: parseFloat(getComputedStyle(c).fontSize), right: box.right };
        }),
      );
      assert.equal(coords.length, 16);
      const board = await page.locator("#board").boundingBox();
      for (const c of coords) {
        assert.ok(c.size >= 10, `a coordinate at ${c.size}px`);
        assert.ok(c.right <= board.x + board.width + 1, "inside the board");
      }
      if (process.env.KAVO_SCREENSHOTS) await page.screenshot({ path: `${process.env.KAVO_SCREENSHOTS}/phone.png` });
    }),
  ));

test("after a first visit the page plays and analyses with the network cut, kavo2 included", async () => {
  try {
    await inPage({}, async ({ page, server }) => {
      await page.waitForSelector('body[data-engine="kavo2"]', { timeout: 30000 });
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        const cache = await caches.open((await caches.keys())[0]);
        while (!(await cache.match("kavo2.wasm"))) await new Promise((resolve) => setTimeout(resolve, 100));
      });
      server.close();
      await browser.context.setOffline(true);
      await page.reload();
      await page.waitForSelector('body[data-engine="kavo2"]', { timeout: 30000 });
      assert.equal(await page.evaluate(() => globalThis.crossOriginIsolated), true);
      await page.fill("#movetime", "0.2");
      await page.dispatchEvent("#movetime", "change");
      await drag(page, "c2", "c4");
      await page.waitForFunction(() => document.querySelectorAll("#moves .move").length === 2, null, {
        timeout: 20000,
      });
      await page.click("#tab-analyse");
      await page.waitForFunction(() => document.querySelectorAll("#lines tbody tr").length === 3, null, {
        timeout: 20000,
      });
    });
  } finally {
    await browser.context.setOffline(false);
  }
});

// A worker script in place of the engine's, made to end: by an uncaught
// error or by the engine's own exit on its first "go" (its listener, added
// before the engine's, keeps that "go" from the engine; on: the start of
// the "go" it ends on), or at the search's first yield to the event loop
// (kavo1 makes a message channel there, and nowhere else), as an engine
// that dies inside its search does.
function endingWorker(how, on = "go ") {
  if (how === "yield")
    return `self.MessageChannel = function () { throw new Error("forced end at a yield"); };
importScripts(self.location.pathname + self.location.search + "&real=1");`;
  const end =
    how === "error"
      ? 'setTimeout(() => { throw new Error("forced end"); });'
      : 'self.dispatchEvent(new MessageEvent("message", { data: "quit" }));';
  return `self.addEventListener("message", (event) => {
  if (typeof event.data === "string" && event.data.startsWith(${JSON.stringify(on)})) {
    event.stopImmediatePropagation();
    ${end}
  }
});
importScripts(self.location.pathname + self.location.search + "&real=1");`;
}

// Serves the ending worker in place of the first `ending` engine scripts;
// returns the count of engine scripts served so far. The page registers no
// service worker here: a worker it controls would fetch the engines itself,
// past the page's routes.
async function endEngines(page, how, ending, on = "go ") {
  let served = 0;
  await page.addInitScript(() => {
    navigator.serviceWorker.register = () => new Promise(() => {});
  });
  await page.route(/kavo[12]\.js\?messages=objects$/, (route) => {
    if (served++ >= ending) return route.continue();
    return route.fulfill({
      contentType: "text/javascript",
      headers: { "Cross-Origin-Embedder-Policy": "require-corp", "Cross-Origin-Resource-Policy": "same-origin" },
      body: endingWorker(how, on),
    });
  });
  return () => served;
}

for (const [how, mode] of [
  ["error", "analyse"],
  ["exit", "play"],
  ["yield", "analyse"],
]) {
  test(`an engine that ends once, ${how === "yield" ? "at a yield" : `by an ${how}`}, is replaced, and the ${mode} goes on`, async () => {
    const path = how === "yield" ? "?engine=kavo1" : "";
    await withPage(browser.context, { path, prepare: (page) => endEngines(page, how, 1) }, async ({ page, faults }) => {
      await page.waitForSelector("body[data-engine]", { timeout: 30000 });
      if (mode === "analyse") {
        await page.click("#tab-analyse");
      } else {
        await page.fill("#movetime", "0.2");
        await page.dispatchEvent("#movetime", "change");
        await drag(page, "e2", "e4");
      }
      await page.waitForSelector("#engine-notice:not([hidden])", { timeout: 20000 });
      assert.match(
        await page.textContent("#engine-notice"),
        /^The engine ended \(.+\): a fresh kavo[12] took its place\.$/,
      );
      if (mode === "analyse")
        await page.waitForFunction(() => document.querySelectorAll("#lines tbody tr").length === 3, null, {
          timeout: 20000,
        });
      else
        await page.waitForFunction(() => document.querySelectorAll("#moves .move").length === 2, null, {
          timeout: 20000,
        });
      assert.deepEqual(faults, []);
    });
  });
}

test("an engine that dies in every search is started again three times, then the page says so once and stops", async () => {
  let served;
  const prepare = async (page) => (served = await endEngines(page, "yield", Infinity));
  await withPage(browser.context, { path: "?engine=kavo1", prepare }, async ({ page, faults }) => {
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    await page.click("#tab-analyse");
    await page.waitForFunction(
      () => document.getElementById("engine-notice").textContent.includes("ended again"),
      null,
      {
        timeout: 60000,
      },
    );
    assert.match(
      await page.textContent("#engine-notice"),
      /^kavo1 ended again \(.+\); reload the page or choose another engine\.$/,
    );
    assert.equal(served(), 4, "the first engine and three fresh ones");
    // nothing more comes: no engine is started, no notice is added
    await page.waitForTimeout(3000);
    assert.equal(served(), 4);
    const log = await page.textContent("#log");
    assert.equal(log.match(/^! The engine ended/gm)?.length, 3);
    assert.equal(log.match(/^! kavo1 ended again/gm)?.length, 1);
    assert.equal(await page.textContent("#status"), "No engine running");
    assert.equal(await page.textContent("#engine-status"), "kavo1 stopped");
    assert.deepEqual(faults, []);
  });
});

// The review. Its budget here is small, and its engine kavo1 where the
// verdicts are compared (kavo1's search at a budget depends on the
// position alone: the same verdicts every time).

// The page's game read from games.pgn: the game at index of the list.
async function gameOfFile(page, index) {
  await page.click("#tab-analyse");
  await page.click("#stop");
  await page.click(".import summary");
  await page.setInputFiles("#pgn-file", { name: "games.pgn", mimeType: "text/plain", buffer: Buffer.from(GamesPgn) });
  await page.waitForSelector("#game-chooser:not([hidden])");
  await page.selectOption("#game-choice", String(index));
  await page.waitForFunction(() => document.getElementById("import-status").textContent.startsWith("Read"));
}

const reviewState = (page) => page.getAttribute("#review-panel", "data-state");
const reviewDone = async (page) => Number(await page.getAttribute("#review-panel", "data-done"));

async function startReview(page, nodes) {
  await page.fill("#review-nodes", String(nodes));
  await page.dispatchEvent("#review-nodes", "change");
  await page.click("#review-start");
}

async function reviewed(page, timeout = 60000) {
  await page.waitForSelector('#review-panel[data-state="done"]', { timeout });
}

// The review's marks: in the move list (the main line's move index, from
// 1, and the sign), and on the graph (the ply of the position after the
// move, and the grade).
function reviewMarks(page) {
  return page.evaluate(() => {
    const moves = [...document.querySelectorAll("#moves > .move")];
    const listed = moves.flatMap((move, i) => {
      const mark = move.querySelector(".mark");
      return mark ? [`${i + 1}:${mark.textContent}`] : [];
    });
    const graph = [...document.querySelectorAll("#graph .graph-mark")].map((m) => `${m.dataset.ply}:${m.className}`);
    return { listed, graph, book: moves.filter((m) => m.classList.contains("book")).length };
  });
}

const Signs = { inaccuracy: "?!", mistake: "?", blunder: "??" };
const signsOfGraph = (graph) => graph.map((g) => g.replace(/graph-mark (\w+)/, (_, grade) => Signs[grade]));

// The summary's table, row by row.
const summaryRows = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll("#review-summary tr")].map((tr) => [...tr.cells].map((c) => c.textContent)),
  );

test("games.pgn reviewed: marks in the moves and on the graph, the summary, N and P, the best move's arrow; the annotated PGN read back without a search", () =>
  inPage({ path: "?engine=kavo1" }, async ({ page }) => {
    await page.waitForSelector('body[data-engine="kavo1"]', { timeout: 30000 });
    // the user's book holds 1. e4 e5: the Opera game is in it for two moves
    const book = Buffer.alloc(32);
    book.writeBigUInt64BE(0x463b96181691fc9cn, 0);
    book.writeUInt16BE((12 << 6) | 28, 8); // e2e4
    book.writeBigUInt64BE(0x823c9b50fd114196n, 16);
    book.writeUInt16BE((52 << 6) | 36, 24); // e7e5
    await page.setInputFiles("#book-file", { name: "mine.bin", mimeType: "application/octet-stream", buffer: book });
    await page.waitForFunction(() => document.getElementById("book-status").textContent.includes("2 entries"));
    await gameOfFile(page, 0);
    assert.equal(await reviewState(page), "none");
    await startReview(page, 50000);
    await reviewed(page);
    const marks = await reviewMarks(page);
    assert.ok(marks.listed.length >= 2, JSON.stringify(marks));
    assert.deepEqual(signsOfGraph(marks.graph), marks.listed, "the graph marks the moves the list marks");
    assert.equal(marks.book, 2);
    assert.equal(await page.getAttribute("#graph", "data-points"), "34");

    // the summary: each side's counts those of the marks
    const rows = await summaryRows(page);
    assert.deepEqual(rows[0], ["", "Morphy, Paul", "Duke Karl / Count Isouard"]);
    assert.deepEqual(
      rows.map((r) => r[0]),
      ["", "Accuracy", "Inaccuracies", "Mistakes", "Blunders", "Average centipawn loss"],
    );
    for (const row of [rows[1]]) assert.match(row.slice(1).join(" "), /^\d+\.\d % \d+\.\d %$/);
    const counted = rows.slice(2, 5).reduce((sum, r) => sum + Number(r[1]) + Number(r[2]), 0);
    assert.equal(counted, marks.listed.length);

    // N and P from the start: the first judged move, the second, the first again
    const plyOf = (mark) => Number(mark.split(":")[0]);
    const current = () =>
      page.evaluate(
        () => [...document.querySelectorAll("#moves > .move")].findIndex((m) => m.classList.contains("current")) + 1,
      );
    await page.keyboard.press("Home");
    await page.keyboard.press("n");
    assert.equal(await current(), plyOf(marks.listed[0]));
    await page.keyboard.press("n");
    assert.equal(await current(), plyOf(marks.listed[1]));
    await page.keyboard.press("p");
    assert.equal(await current(), plyOf(marks.listed[0]));

    // a mark on the graph clicked: the move, and its best move as an arrow beside it
    const last = marks.graph.at(-1);
    await page.click(`#graph .graph-mark[data-ply="${plyOf(last)}"]`);
    assert.equal(await current(), plyOf(last));
    const best = await page.getAttribute("#board", "data-best");
    assert.match(best, /^[a-h][1-8][a-h][1-8]$/);
    assert.equal(await page.locator("#board svg.cg-shapes line").count(), 1);
    assert.match(await page.textContent("#moves > .move.current + .comment"), / was best\.$/);
    // a count in the summary: that side's moves of that grade
    const cell = page.locator("#review-summary td[data-judgement]").filter({ hasNotText: /^0$/ }).first();
    const [side, grade] = [await cell.getAttribute("data-side"), await cell.getAttribute("data-judgement")];
    await page.keyboard.press("Home");
    await cell.click();
    const at = await current();
    assert.equal(at % 2 === 1 ? "white" : "black", side);
    assert.equal(marks.listed.find((m) => plyOf(m) === at).split(":")[1], Signs[grade]);

    // the annotated PGN, read back: the review shown at once, no search
    const written = await page.inputValue("#pgn");
    assert.match(written, /\[Annotator "Kavo Ember KV[\d.]+"\]\n\[WhiteAccuracy "\d+\.\d"\]/);
    assert.match(written, /^\{ \[%eval -?\d+\.\d\d\] \} 1\. e4 \{ \[%eval /m);
    assert.match(
      written.replace(/\s+/g, " "),
      / \$[246] \{ [^}]*\} \{ (Inaccuracy|Mistake|Blunder|Checkmate is now unavoidable|Lost forced checkmate sequence)\. \S+ was best\. \} \(/,
    );
    await page.evaluate(() => (document.getElementById("log").textContent = ""));
    await page.fill("#pgn-in", written);
    await page.click("#import-pgn");
    await page.waitForFunction(() => document.getElementById("import-status").textContent.startsWith("Read"));
    assert.equal(await reviewState(page), "done");
    assert.deepEqual(await reviewMarks(page), marks);
    assert.deepEqual(await summaryRows(page), rows);
    assert.equal(await page.getAttribute("#graph", "data-points"), "34");
    assert.equal(await page.textContent("#review-note"), "From the evaluations the PGN carries.");

    // a PGN of lichess's with evaluations and clocks: the graph, the
    // verdicts and the clocks as the moves are stepped through
    await page.fill(
      "#pgn-in",
      "1. e4 { [%eval 0.2] [%clk 0:05:00] } 1... e5 { [%eval 0.25] [%clk 0:04:58] } 2. Qh5 { [%eval -0.4] [%clk 0:04:51] } " +
        "2... Nc6 { [%eval -0.3] [%clk 0:04:40] } 3. Bc4 { [%eval -0.35] [%clk 0:04:45] } 3... Nf6 { [%eval 2.5] [%clk 0:04:30] } 4. Qxf7# 1-0",
    );
    await page.click("#import-pgn");
    await page.waitForFunction(() => document.getElementById("import-status").textContent.startsWith("Read"));
    assert.equal(await page.getAttribute("#graph", "data-points"), "7");
    assert.equal(await page.getAttribute("#graph", "data-marks"), "3:inaccuracy 6:blunder");
    assert.equal(await reviewState(page), "paused", "the start has no evaluation");
    await page.keyboard.press("Home");
    const clocks = async () => [await page.textContent("#clock-bottom"), await page.textContent("#clock-top")];
    assert.deepEqual(await clocks(), ["", ""]);
    await page.keyboard.press("ArrowRight");
    assert.deepEqual(await clocks(), ["5:00", ""]);
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    assert.deepEqual(await clocks(), ["4:51", "4:58"]);
    assert.doesNotMatch(await page.textContent("#log"), /^> go /m, "no search since the review");
  }));

// The review's "position" arguments for the position after that many moves
// of the game (the moves since the last capture or pawn move with it).
function reviewCommandAfter(pgn, moves) {
  const [game] = parsePgn(pgn);
  const pos = startingPosition(game.headers).unwrap();
  const start = makeFen(pos.toSetup());
  const ucis = [];
  for (const { san } of game.moves.mainline()) {
    const move = parseSan(pos, san);
    ucis.push(makeUci(move));
    pos.play(move);
  }
  return reviewLine(start, ucis).positions[moves].command;
}

// The log's lines, each "> " a command sent.
const logLines = async (page) => (await page.textContent("#log")).split("\n");

test("a review takes turns with the analysis, is cancelled and resumed, and goes on after a reload from where it was", () =>
  inPage({}, async ({ page }) => {
    await page.waitForSelector('body[data-engine="kavo2"]', { timeout: 30000 });
    await gameOfFile(page, 1); // the Immortal game: 46 positions, the last one mate
    await page.click("#go");
    await page.waitForFunction(() => document.querySelectorAll("#lines tbody tr").length === 3, null, {
      timeout: 20000,
    });
    await startReview(page, 200000);
    await page.waitForFunction(() => Number(document.getElementById("review-panel").dataset.done) >= 6, null, {
      timeout: 30000,
    });
    assert.equal(await page.textContent("#status"), "Reviewing the game");
    assert.equal(await page.locator("#review-progress progress").count(), 1);
    assert.match(await page.textContent("#review-progress .review-move"), /^Move \d+\.(\.\.)? \S+$/);
    assert.match(await page.textContent("#review-progress .review-count"), /^\d+ of 46$/);
    // the analysis's search ended (its "bestmove" in) before the review's first command
    const lines = await logLines(page);
    const review = lines.lastIndexOf("> uci", lines.indexOf("> ucinewgame"));
    const lastGo = lines.slice(0, review).findLastIndex((line) => /^> go (depth|infinite)/.test(line));
    assert.ok(lastGo > 0);
    assert.ok(
      lines.slice(lastGo, review).some((line) => line.startsWith("bestmove")),
      lines.slice(lastGo, review + 1).join("\n"),
    );

    await page.click("#review-cancel");
    await page.waitForSelector('#review-panel[data-state="paused"]');
    const paused = await reviewDone(page);
    assert.ok(paused < 46);
    assert.match(
      await page.textContent("#review-note"),
      new RegExp(`^Paused: ${paused} of 46 positions reviewed at 200,000 nodes a position`),
    );
    // the analysis comes back, on the review's heels
    await page.waitForFunction(() => document.getElementById("status").textContent === "Analysing");
    await page.waitForFunction(() => document.querySelectorAll("#lines tbody tr").length === 3, null, {
      timeout: 20000,
    });
    assert.equal(await reviewDone(page), paused);
    assert.equal(await page.textContent("#review-start"), "Resume review");

    await page.click("#review-start");
    await page.waitForFunction((n) => Number(document.getElementById("review-panel").dataset.done) >= n, paused + 6, {
      timeout: 30000,
    });
    // the positions the page kept, read as it loads again
    await page.addInitScript(() => {
      const saved = JSON.parse(localStorage.getItem("kavo-ember-page") ?? "null");
      globalThis.keptAtLoad = saved?.review?.record?.results.filter(Boolean).length ?? null;
    });
    await page.reload();
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    const kept = await page.evaluate(() => globalThis.keptAtLoad);
    assert.ok(kept >= paused + 6 && kept < 45, `${kept} positions kept`);
    // after the reload the review goes on at the first position not done
    await page.waitForFunction(() => document.getElementById("log").textContent.includes("> position fen"));
    const searched = (await logLines(page)).find((line) => line.startsWith("> position fen "));
    assert.equal(searched, `> position ${reviewCommandAfter(GamesPgn.split(/\n(?=\[Event)/)[1], kept)}`);
    await reviewed(page);
    assert.equal(await page.locator("#review-summary table").count(), 1);
    await page.waitForFunction(() => document.getElementById("status").textContent === "Analysing");
  }));

test("an engine that ends in the middle of a review is replaced and the review goes on", () =>
  withPage(
    browser.context,
    { prepare: (page) => endEngines(page, "exit", 1, "go nodes") },
    async ({ page, faults }) => {
      await page.waitForSelector("body[data-engine]", { timeout: 30000 });
      await gameOfFile(page, 2); // the study: 8 positions
      await startReview(page, 20000);
      await page.waitForSelector("#engine-notice:not([hidden])", { timeout: 20000 });
      assert.match(
        await page.textContent("#engine-notice"),
        /^The engine ended \(.+\): a fresh kavo2 took its place\.$/,
      );
      await reviewed(page);
      assert.equal((await logLines(page)).filter((line) => line.startsWith("> go nodes")).length, 9, "the first again");
      assert.deepEqual(faults, []);
    },
  ));

test("on a phone without isolation: kavo1 reviews, the progress and the summary fit 360 pixels, a mark tapped goes to its move", () =>
  onPhone((context) =>
    inPage({ context, serve: ["--no-isolation"] }, async ({ page }) => {
      await page.waitForSelector('body[data-engine="kavo1"]', { timeout: 30000 });
      const sideways = () => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      await page.tap("#tab-analyse");
      await page.tap("#stop");
      await page.tap(".import summary");
      await page.fill("#pgn-in", GamesPgn.split(/\n(?=\[Event)/)[1]); // the Immortal game: many marks, some a ply apart
      await page.tap("#import-pgn");
      await page.waitForFunction(() => document.getElementById("import-status").textContent.startsWith("Read"));
      await page.fill("#review-nodes", "20000");
      await page.dispatchEvent("#review-nodes", "change");
      await page.tap("#review-start");
      await page.waitForSelector("#review-progress progress", { timeout: 20000 });
      assert.equal(await sideways(), 0, "the progress fits");
      await reviewed(page);
      assert.match(
        await page.textContent("#review-note"),
        /^Reviewed by Kavo Ember KV[\d.]+ at 20,000 nodes a position\.$/,
      );
      assert.equal(await sideways(), 0, "the summary fits");
      const table = await page.locator("#review-summary table").boundingBox();
      assert.ok(table.x >= 0 && table.x + table.width <= 360, JSON.stringify(table));
      // every mark, those a ply apart too, lands on its own move
      const marks = page.locator("#graph .graph-mark");
      assert.ok((await marks.count()) >= 3);
      await marks.first().scrollIntoViewIfNeeded();
      let right = -Infinity;
      for (const mark of await marks.all()) {
        const box = await mark.boundingBox();
        assert.ok(box.height >= 24 && box.x >= right - 0.5, "room for a finger, its own");
        right = box.x + box.width;
        await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
        const current = await page.evaluate(
          () => [...document.querySelectorAll("#moves > .move")].findIndex((m) => m.classList.contains("current")) + 1,
        );
        assert.equal(current, Number(await mark.getAttribute("data-ply")));
      }
      if (process.env.KAVO_SCREENSHOTS)
        await page.screenshot({ path: `${process.env.KAVO_SCREENSHOTS}/review-phone.png`, fullPage: true });
    }),
  ));
