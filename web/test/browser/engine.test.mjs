// The engines in headless Chromium, without the page: a client in the
// style of pages written for the known web engines (new Worker("kavo1.js"),
// string messages read with line.match), the wrong ways to load an engine
// script, the engine files at other addresses, and the ends kavo.mjs
// reports. Each test runs in a bare page of the served origin; a page error
// fails it.
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { launch, serve, serveFolder, webBuild, withPage } from "../browser.mjs";
import { deepLine } from "../deep-line.mjs";
import { engineName } from "../uci.mjs";

const client = readFileSync(new URL("../node/known-client.mjs", import.meta.url), "utf8");
const middlegame = "fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9";
const isolation = { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" };

let browser;
let server;
before(async () => {
  browser = await launch();
  server = await serve();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// Runs body({page, faults, errors}) in a bare page of the served origin
// (isolated unless told), with the known client as window.knownClient.
// routes: {file: body or null (a 404)} served in place of the build's, the
// body a script, or {contentType, body}; server: another server than the
// build's.
function inBarePage({ isolated = true, routes = {}, server: served = server } = {}, body) {
  const headers = isolated ? isolation : {};
  const prepare = async (page) => {
    await page.route(`${served.url}bare.html`, (route) =>
      route.fulfill({ contentType: "text/html", headers, body: "<!doctype html><title>bare</title>" }),
    );
    for (const [file, answer] of Object.entries(routes)) {
      await page.route(`${served.url}${file}*`, (route) =>
        route.fulfill(
          answer === null
            ? { status: 404, body: "" }
            : { contentType: "text/javascript", headers, ...(typeof answer === "string" ? { body: answer } : answer) },
        ),
      );
    }
  };
  return withPage(browser.context, { server: served, path: "bare.html", prepare }, async (opened) => {
    await opened.page.addScriptTag({ type: "module", content: `${client}\nwindow.knownClient = knownClient;` });
    await opened.page.waitForFunction(() => window.knownClient);
    return body(opened);
  });
}

for (const script of ["kavo1.js", "kavo2.js"]) {
  test(`new Worker("${script}"): a client of the known style plays a game and streams an analysis`, () =>
    inBarePage({}, async ({ page, faults }) => {
      const result = await page.evaluate(
        async ({ script, middlegame }) => {
          const worker = new Worker(script);
          const messages = [];
          worker.addEventListener("message", (event) => messages.push(event.data));
          const client = window.knownClient(
            (line) => worker.postMessage(line),
            (handler) => worker.addEventListener("message", (e) => handler(e.data)),
          );
          const name = await client.start();
          const moves = await client.playGame(6);
          const analysis = await client.analyse(middlegame, 8);
          worker.postMessage("position startpos moves e2e5");
          worker.postMessage(42);
          const end = await client.quit();
          return { name, moves, analysis, end, kinds: [...new Set(messages.map((m) => typeof m))], messages };
        },
        { script, middlegame },
      );
      assert.deepEqual(faults, []);
      assert.equal(result.name, engineName);
      assert.equal(result.moves.length, 6);
      assert.ok(result.analysis.seen.some((line) => line.move === result.analysis.best));
      assert.deepEqual(result.kinds, ["string"]);
      assert.ok(result.messages.includes('info string position(): illegal move "e2e5"'));
      assert.ok(result.messages.includes("info string ignored a message that is not a string: a number (42)"));
      assert.equal(result.end, `info string ${script.replace(".js", "")} exited with code 0`);
    }));
}

test("the wrong ways fail loudly, naming the right way", () =>
  inBarePage({ isolated: false }, async ({ page, faults }) => {
    // kavo2 in a page that is not cross-origin isolated
    const kavo2 = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const worker = new Worker("kavo2.js");
          const seen = {};
          worker.onmessage = (event) => (seen.message = event.data);
          worker.onerror = (event) => {
            seen.error = event.message;
            setTimeout(() => resolve(seen), 100);
          };
          worker.postMessage("uci");
        }),
    );
    assert.match(kavo2.message, /^info string kavo2 failed: kavo2 needs SharedArrayBuffer, .*cross-origin isolated/);
    assert.match(kavo2.error, /kavo2 needs SharedArrayBuffer/);
    // an engine script loaded into the page itself
    await page.addScriptTag({ url: `${server.url}kavo1.js` });
    await page.waitForFunction(() => true);
    assert.deepEqual(faults, [
      'page error: kavo1.js runs in a Web Worker: new Worker("kavo1.js"), or startEngine("kavo1") of kavo.mjs',
    ]);
  }));

// Starts an engine through kavo.mjs in the page with options, sends lines,
// and resolves to how it ended ({name, reason, code, message, same: whether
// exited() rejected with the same error}) or, when "uciok" came first, to
// {uciok: true}.
function endIn(page, name, options, lines) {
  return page.evaluate(
    async ({ name, options, lines }) => {
      const { startEngine } = await import("./kavo.mjs");
      const engine = await startEngine(name, options);
      const heard = new Promise((resolve) => {
        engine.addEndListener(resolve);
        engine.addMessageListener((line) => line === "uciok" && resolve("uciok"));
      });
      const exited = engine.exited().then(
        () => "resolved",
        (error) => error,
      );
      for (const line of lines) engine.postMessage(line);
      const error = await heard;
      if (error === "uciok") {
        engine.terminate();
        return { uciok: true };
      }
      engine.postMessage("isready");
      return {
        name: error.name,
        reason: error.reason,
        code: error.code,
        message: error.message,
        same: (await exited) === error,
      };
    },
    { name, options, lines },
  );
}

test("kavo.mjs in Chromium reports an abort and a script that cannot load as the engine's end", async () => {
  const engine = readFileSync(join(webBuild, "kavo1.js"), "utf8");
  const cut = engine.replace(/StackSize:\d+/, "StackSize:256");
  assert.notEqual(cut, engine);
  for (const [body, lines, reason, message] of [
    [cut, ["position startpos", "go depth 12"], "abort", /^Aborted\(RuntimeError: unreachable\)/],
    [null, ["uci"], "error", /^kavo1 failed: its script http:\/\/127\.0\.0\.1:\d+\/kavo1\.js answered 404/],
  ]) {
    await inBarePage({ routes: { "kavo1.js": body } }, async ({ page, faults }) => {
      const end = await endIn(page, "kavo1", {}, lines);
      assert.deepEqual(faults, []);
      assert.equal(end.name, "KavoEngineEnded");
      assert.equal(end.reason, reason);
      assert.equal(end.code, null);
      assert.match(end.message, message);
      assert.equal(end.same, true);
    });
  }
});

test("kavo.mjs in Chromium: a base relative to the page finds the engines, a wrong one is named with what came", async () => {
  // the build with the engines in a folder of their own too, and kavo2
  // without its WebAssembly in another
  const root = mkdtempSync(join(tmpdir(), "kavo-base-"));
  cpSync(webBuild, root, { recursive: true });
  for (const file of ["kavo1.js", "kavo1.wasm", "kavo2.js", "kavo2.wasm", "kavo2.worker.js"])
    cpSync(join(webBuild, file), join(root, "engines", file));
  for (const file of ["kavo1.js", "kavo2.js", "kavo2.worker.js"])
    cpSync(join(webBuild, file), join(root, "no-wasm", file));
  const moved = await serveFolder(root);
  const page = { contentType: "text/html", body: "<!doctype html><title>not an engine</title>" };
  try {
    for (const [what, name, base, message, routes = {}] of [
      ["in a folder of its own", "kavo2", "engines", null],
      ["beside the page", "kavo1", ".", null],
      [
        "missing",
        "kavo1",
        "/missing/",
        /^kavo1 failed: its script http:\/\/[^/]+\/missing\/kavo1\.js answered 404 Not Found$/,
      ],
      [
        "answered with a page",
        "kavo1",
        "missing",
        /^kavo1 failed: its script http:\/\/[^/]+\/missing\/kavo1\.js answered an HTML page \(text\/html\), not the script$/,
        { "missing/kavo1.js": page },
      ],
      [
        "without its WebAssembly",
        "kavo2",
        "/no-wasm",
        /^kavo2 failed: its WebAssembly http:\/\/[^/]+\/no-wasm\/kavo2\.wasm answered 404 Not Found$/,
      ],
      [
        "with a page for its WebAssembly",
        "kavo1",
        "no-wasm/",
        /^kavo1 failed: its WebAssembly http:\/\/[^/]+\/no-wasm\/kavo1\.wasm answered an HTML page \(text\/html\), not the WebAssembly$/,
        { "no-wasm/kavo1.wasm": page },
      ],
    ]) {
      await inBarePage({ server: moved, routes }, async ({ page, faults }) => {
        const end = await endIn(page, name, { base }, ["uci"]);
        assert.deepEqual(faults, [], what);
        if (message === null) assert.deepEqual(end, { uciok: true }, what);
        else assert.match(end.message ?? "uciok came", message, what);
      });
    }
  } finally {
    moved.close();
    rmSync(root, { recursive: true, force: true });
  }
});

test(`kavo.mjs in Chromium: the line of checks climbs to height ${deepLine.seldepth} and both engines end with a move`, () =>
  inBarePage({}, async ({ page, faults }) => {
    const results = await page.evaluate(async ({ position, go }) => {
      const { startEngine } = await import("./kavo.mjs");
      const search = async (name) => {
        const engine = await startEngine(name);
        const lines = [];
        const best = await new Promise((resolve, reject) => {
          engine.addEndListener(reject);
          engine.addMessageListener((line) => {
            lines.push(line);
            if (line.startsWith("bestmove")) resolve(line);
          });
          engine.postMessage(`position ${position}`);
          engine.postMessage(go);
        }).catch((error) => `ended: ${error.message}`);
        engine.terminate();
        return {
          best,
          seldepth: Math.max(0, ...lines.map((line) => Number(line.match(/ seldepth (\d+)/)?.[1] ?? 0))),
        };
      };
      return Promise.all([search("kavo1"), search("kavo2")]);
    }, deepLine);
    assert.deepEqual(faults, []);
    for (const { best } of results) assert.match(best, /^bestmove [a-h][1-8][a-h][1-8]/);
    assert.ok(results[0].seldepth >= deepLine.seldepth, `kavo1 seldepth ${results[0].seldepth}`);
  }));
