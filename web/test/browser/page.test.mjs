// The page in headless Chromium, served by the project's serve script: a
// game by mouse, the analysis, the isolation kavo2 needs, and the fallback
// to kavo1 without it. Any console error, page error or request to another
// origin fails the test.
import assert from "node:assert/strict";
import { get as httpGet } from "node:http";
import { after, before, test } from "node:test";
import { launch, serve } from "../browser.mjs";

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// A page that records what must not happen.
async function open(server) {
  const page = await browser.context.newPage();
  const faults = [];
  page.on("console", (message) => {
    if (message.type() === "error") faults.push(`console: ${message.text()}`);
  });
  page.on("pageerror", (error) => faults.push(`page error: ${error.message}`));
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(server.url) && !url.startsWith("blob:") && !url.startsWith("data:"))
      faults.push(`request to ${url}`);
  });
  await page.goto(server.url);
  return { page, faults };
}

// Drags a piece from one square to another with the mouse.
async function drag(page, from, to, bottom = "white") {
  const box = await page.locator("#board").boundingBox();
  const size = box.width / 8;
  const centre = (square) => {
    const file = square.charCodeAt(0) - 97;
    const rank = Number(square[1]) - 1;
    return bottom === "white"
      ? { x: box.x + (file + 0.5) * size, y: box.y + (7 - rank + 0.5) * size }
      : { x: box.x + (7 - file + 0.5) * size, y: box.y + (rank + 0.5) * size };
  };
  const a = centre(from);
  const b = centre(to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 8 });
  await page.mouse.up();
}

const moveCount = (page) => page.locator("#moves span").count();

test("a game by mouse, then analysis, stop, and kavo2 on two threads", async () => {
  const server = await serve();
  try {
    const { page, faults } = await open(server);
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
      await page.waitForFunction((n) => document.querySelectorAll("#moves span").length >= n, 2 * index + 2, {
        timeout: 20000,
      });
    }
    assert.equal(await moveCount(page), 6);
    const sans = await page.locator("#moves span").allTextContents();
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
    assert.deepEqual(faults, []);
  } finally {
    server.close();
  }
});

test("without the isolation headers the page says so and plays with kavo1", async () => {
  const server = await serve("--no-isolation");
  try {
    const { page, faults } = await open(server);
    assert.equal(await page.evaluate(() => globalThis.crossOriginIsolated), false);
    await page.waitForSelector('body[data-engine="kavo1"]', { timeout: 30000 });
    assert.match(await page.textContent("#isolation"), /not cross-origin isolated/);
    await page.fill("#movetime", "0.3");
    await drag(page, "d2", "d4");
    await page.waitForFunction(() => document.querySelectorAll("#moves span").length >= 2, null, { timeout: 20000 });
    assert.deepEqual(faults, []);
  } finally {
    server.close();
  }
});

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

test("a promotion chosen on the board, and the mate it gives", async () => {
  const server = await serve();
  try {
    const { page, faults } = await open(server);
    await page.waitForSelector("body[data-engine]", { timeout: 30000 });
    await page.click("#tab-analyse");
    await page.fill("#fen", "k7/7P/1K6/8/8/8/8/8 w - - 0 1");
    await page.click("#set-fen");
    await drag(page, "h7", "h8");
    await page.click('#promotion button[data-role="rook"]');
    assert.deepEqual(await page.locator("#moves span").allTextContents(), ["h8=R#"]);
    assert.equal(await page.textContent("#status"), "Checkmate: White wins");
    assert.match(await page.inputValue("#pgn"), /\[SetUp "1"\][^]*1\. h8=R# 1-0/);
    assert.deepEqual(faults, []);
  } finally {
    server.close();
  }
});

test("a book of the user's own, played from as White, and a move taken back", async () => {
  const server = await serve();
  try {
    const { page, faults } = await open(server);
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
    await page.waitForFunction(() => document.querySelectorAll("#moves span").length === 1, null, { timeout: 20000 });
    assert.deepEqual(await page.locator("#moves span").allTextContents(), ["a3"]);

    await drag(page, "e7", "e5", "black");
    await page.waitForFunction(() => document.querySelectorAll("#moves span").length === 3, null, { timeout: 20000 });
    await page.click("#take-back");
    assert.deepEqual(await page.locator("#moves span").allTextContents(), ["a3"]);
    assert.equal(await page.textContent("#status"), "Your move");
    assert.deepEqual(faults, []);
  } finally {
    server.close();
  }
});
