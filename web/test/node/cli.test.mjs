// The engine scripts as people start web engines under node: `node
// kavo1.js` as a command-line UCI engine spawned by a client of the known
// style (and left by its reader mid-search), a raw worker thread of
// kavo1.js that sends only strings, and the worker alias started as a
// program.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { join } from "node:path";
import { Worker } from "node:worker_threads";
import { test } from "node:test";
import { webBuild } from "../browser.mjs";
import { engineName } from "../uci.mjs";
import { knownClient } from "./known-client.mjs";

const middlegame = "fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9";

// The engine script as a child process, its output read line by line.
function spawnEngine(script) {
  const child = spawn(process.execPath, [join(webBuild, script)], { stdio: ["pipe", "pipe", "pipe"] });
  const handlers = [];
  let held = "";
  child.stdout.on("data", (chunk) => {
    held += chunk;
    const parts = held.split("\n");
    held = parts.pop();
    for (const line of parts) for (const handler of handlers) handler(line);
  });
  let errors = "";
  child.stderr.on("data", (chunk) => (errors += chunk));
  const exited = new Promise((resolve) => child.on("exit", (code) => resolve(code)));
  return {
    child,
    exited,
    errors: () => errors,
    post: (line) => child.stdin.write(line + "\n"),
    listen: (handler) => handlers.push(handler),
  };
}

for (const script of ["kavo1.js", "kavo2.js"]) {
  test(`node ${script}: a client of the known style plays a game and streams an analysis`, async (t) => {
    const engine = spawnEngine(script);
    // a failed step leaves no engine behind to keep the test file running
    t.after(() => engine.child.kill());
    const client = knownClient(engine.post, engine.listen);
    assert.equal(await client.start(), engineName);
    const moves = await client.playGame(6);
    assert.equal(moves.length, 6);
    for (const move of moves) assert.match(move, /^[a-h][1-8][a-h][1-8]$/);
    const { seen, best } = await client.analyse(middlegame, 8);
    assert.ok(seen.length >= 8);
    assert.ok(seen.some((line) => line.move === best));
    // an error goes to standard error; the end of input ends the engine
    engine.post("position startpos moves e2e5");
    engine.child.stdin.end();
    assert.equal(await engine.exited, 0);
    assert.match(engine.errors(), /^position\(\): illegal move "e2e5"$/m);
  });
}

test("node kavo1.js: quit ends it with code 0, output written first", async () => {
  const engine = spawnEngine("kavo1.js");
  const lines = [];
  engine.listen((line) => lines.push(line));
  engine.post("uci");
  engine.post("quit");
  assert.equal(await engine.exited, 0);
  assert.equal(lines.at(-1), "uciok");
});

for (const script of ["kavo1.js", "kavo2.js"]) {
  test(`node ${script} whose reader goes away during a search ends at once, saying nothing`, async (t) => {
    const engine = spawnEngine(script);
    t.after(() => engine.child.kill());
    const searching = new Promise((resolve) => engine.listen((line) => line.startsWith("info depth") && resolve()));
    engine.post("position startpos");
    engine.post("go infinite");
    await searching;
    engine.child.stdout.destroy();
    // the native program's status when a closed pipe ends it: 128 + SIGPIPE
    assert.equal(await engine.exited, 141);
    assert.equal(engine.errors(), "");
  });
}

test("a worker thread of kavo1.js sends strings only, its end the last, and names a message that is no string", async () => {
  const worker = new Worker(join(webBuild, "kavo1.js"));
  const messages = [];
  worker.on("message", (message) => messages.push(message));
  const exited = new Promise((resolve) => worker.on("exit", resolve));
  for (const line of ["uci", "position startpos moves e2e5", "go depth 3"]) worker.postMessage(line);
  for (const message of [42, null, {}, new ArrayBuffer(16), { type: "nothing" }, true]) worker.postMessage(message);
  worker.postMessage("quit");
  assert.equal(await exited, 0);
  assert.deepEqual(
    messages.filter((m) => typeof m !== "string"),
    [],
  );
  assert.ok(messages.includes('info string position(): illegal move "e2e5"'));
  assert.deepEqual(
    messages.filter((m) => m.startsWith("info string ignored")),
    [
      "a number (42)",
      "null",
      "an object ({})",
      "an ArrayBuffer of 16 bytes",
      'an object of type "nothing"',
      "a boolean (true)",
    ].map((what) => `info string ignored a message that is not a string: ${what}`),
  );
  assert.equal(messages.at(-1), "info string kavo1 exited with code 0");
});

test("node kavo-worker.js says how to run the engine instead", () => {
  const run = spawnSync(process.execPath, [join(webBuild, "kavo-worker.js")], { encoding: "utf8", input: "uci\n" });
  assert.equal(run.status, 2);
  assert.equal(run.stdout, "");
  assert.match(run.stderr, /not a program: run `node kavo1\.js`/);
});
