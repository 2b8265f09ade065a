// The engines in headless Chromium, without the page: a client in the
// style of pages written for the known web engines (new Worker("kavo1.js"),
// string messages read with line.match), the wrong ways to load an engine
// script, and the ends kavo.mjs reports. Each test runs in a bare page of
// the served origin; a page error fails it.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { launch, serve, webBuild } from "../browser.mjs";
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

// A bare page of the served origin (isolated unless told), with the known
// client as window.knownClient. routes: {file: body or null (a 404)}
// served in place of the build's.
async function bare({ isolated = true, routes = {} } = {}) {
  const page = await browser.context.newPage();
  const faults = [];
  page.on("pageerror", (error) => faults.push(error.message));
  await page.route(`${server.url}bare.html`, (route) =>
    route.fulfill({
      contentType: "text/html",
      headers: isolated ? isolation : {},
      body: "<!doctype html><title>bare</title>",
    }),
  );
  for (const [file, body] of Object.entries(routes)) {
    await page.route(`${server.url}${file}*`, (route) =>
      route.fulfill(
        body === null
          ? { status: 404, body: "" }
          : {
              contentType: "text/javascript",
              headers: isolated ? isolation : {},
              body,
            },
      ),
    );
  }
  await page.goto(`${server.url}bare.html`);
  await page.addScriptTag({ type: "module", content: `${client}\nwindow.knownClient = knownClient;` });
  await page.waitForFunction(() => window.knownClient);
  return { page, faults };
}

for (const script of ["kavo1.js", "kavo2.js"]) {
  test(`new Worker("${script}"): a client of the known style plays a game and streams an analysis`, async () => {
    const { page, faults } = await bare();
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
    assert.equal(result.end, `info string ${script.replace(".js", "")} exited with code 0`);
    await page.close();
  });
}

test("the wrong ways fail loudly, naming the right way", async () => {
  const { page, faults } = await bare({ isolated: false });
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
    'kavo1.js runs in a Web Worker: new Worker("kavo1.js"), or startEngine("kavo1") of kavo.mjs',
  ]);
  await page.close();
});

test("kavo.mjs in Chromium reports an abort and a script that cannot load as the engine's end", async () => {
  const engine = readFileSync(join(webBuild, "kavo1.js"), "utf8");
  const cut = engine.replace(/StackSize:\d+/, "StackSize:256");
  assert.notEqual(cut, engine);
  for (const [body, lines, reason, message] of [
    [cut, ["position startpos", "go depth 12"], "abort", /^Aborted\(RuntimeError: unreachable\)/],
    [null, ["uci"], "error", /^kavo1 failed: /],
  ]) {
    const { page, faults } = await bare({ routes: { "kavo1.js": body } });
    const end = await page.evaluate(async (lines) => {
      const { startEngine } = await import("./kavo.mjs");
      const engine = await startEngine("kavo1");
      const heard = new Promise((resolve) => engine.addEndListener(resolve));
      const exited = engine.exited().then(
        () => "resolved",
        (error) => error,
      );
      for (const line of lines) engine.postMessage(line);
      const error = await heard;
      engine.postMessage("isready");
      return {
        name: error.name,
        reason: error.reason,
        code: error.code,
        message: error.message,
        same: (await exited) === error,
      };
    }, lines);
    assert.deepEqual(faults, []);
    assert.equal(end.name, "KavoEngineEnded");
    assert.equal(end.reason, reason);
    assert.equal(end.code, null);
    assert.match(end.message, message);
    assert.equal(end.same, true);
    await page.close();
  }
});

test(`kavo.mjs in Chromium: the line of checks climbs to height ${deepLine.seldepth} and both engines end with a move`, async () => {
  const { page, faults } = await bare();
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
      return { best, seldepth: Math.max(0, ...lines.map((line) => Number(line.match(/ seldepth (\d+)/)?.[1] ?? 0))) };
    };
    return Promise.all([search("kavo1"), search("kavo2")]);
  }, deepLine);
  assert.deepEqual(faults, []);
  for (const { best } of results) assert.match(best, /^bestmove [a-h][1-8][a-h][1-8]/);
  assert.ok(results[0].seldepth >= deepLine.seldepth, `kavo1 seldepth ${results[0].seldepth}`);
  await page.close();
});
