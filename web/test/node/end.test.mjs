// The end of an engine as kavo-node.mjs reports it: an exit, an abort of
// the runtime and a worker that fails to load, each heard once by the end
// listeners and by exited(), after which the engine takes no more input.
// The abort is a real one: a copy of kavo1 whose suspension buffer is cut
// to a few hundred bytes overruns it in its first search. And no end: input
// that the memory cannot take is dropped, said on the error stream.
import assert from "node:assert/strict";
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, test } from "node:test";
import { webBuild } from "../browser.mjs";

const scratch = mkdtempSync(join(tmpdir(), "kavo-end-"));
after(() => rmSync(scratch, { recursive: true, force: true }));

// A copy of kavo1's files in a folder of its own, the named ones left out,
// kavo1.js changed by edit(text).
function engineCopy(folder, { leave = [], edit = (text) => text } = {}) {
  const to = join(scratch, folder);
  mkdirSync(to);
  for (const file of ["kavo-node.mjs", "kavo.mjs", "kavo1.js", "kavo1.wasm"]) {
    if (leave.includes(file)) continue;
    if (file === "kavo1.js") writeFileSync(join(to, file), edit(readFileSync(join(webBuild, file), "utf8")));
    else copyFileSync(join(webBuild, file), join(to, file));
  }
  return to;
}

// Starts kavo1 from folder, sends lines, and waits for its end: resolves to
// the errors its end listeners got and what exited() gave.
async function endOf(folder, lines) {
  const { startEngine } = await import(pathToFileURL(join(folder, "kavo-node.mjs")).href);
  const engine = await startEngine("kavo1");
  const heard = [];
  const ended = new Promise((resolve) =>
    engine.addEndListener((error) => {
      heard.push(error);
      resolve();
    }),
  );
  const exited = engine.exited().then(
    (code) => ({ code }),
    (error) => ({ error }),
  );
  for (const line of lines) engine.postMessage(line);
  await ended;
  // more input, an end of input and a terminate after the end change nothing
  engine.postMessage("isready");
  engine.closeInput();
  assert.equal(await engine.threadCount(), 0);
  engine.terminate();
  await new Promise((resolve) => setTimeout(resolve, 200));
  return {
    heard,
    exited: await exited,
    again: await engine.exited().then(
      (code) => ({ code }),
      (error) => ({ error }),
    ),
  };
}

const cases = [
  {
    what: "quit",
    folder: () => webBuild,
    lines: ["uci", "quit"],
    reason: "exit",
    code: 0,
    message: /^kavo1 exited with code 0$/,
  },
  {
    what: "an overrun of the suspension buffer",
    folder: () =>
      engineCopy("small", {
        edit: (text) => {
          const cut = text.replace(/StackSize:\d+/, "StackSize:256");
          assert.notEqual(cut, text, "the buffer's size is found in kavo1.js");
          return cut;
        },
      }),
    lines: ["position startpos", "go depth 12"],
    reason: "abort",
    code: null,
    message: /^Aborted\(RuntimeError: unreachable\)/,
  },
  {
    what: "a missing kavo1.wasm",
    folder: () => engineCopy("no-wasm", { leave: ["kavo1.wasm"] }),
    lines: ["uci"],
    reason: "error",
    code: null,
    message: /^kavo1 failed: .*kavo1\.wasm/,
  },
  {
    what: "a missing kavo1.js",
    folder: () => engineCopy("no-js", { leave: ["kavo1.js"] }),
    lines: ["uci"],
    reason: "error",
    code: null,
    message: /^kavo1 failed: .*kavo1\.js/,
  },
];

for (const c of cases) {
  test(`the end after ${c.what}: reason ${c.reason}, heard once`, async () => {
    const { heard, exited, again } = await endOf(c.folder(), c.lines);
    assert.equal(heard.length, 1);
    const [error] = heard;
    assert.ok(error instanceof Error);
    assert.equal(error.name, "KavoEngineEnded");
    assert.equal(error.reason, c.reason);
    assert.equal(error.code, c.code);
    assert.match(error.message, c.message);
    assert.doesNotMatch(error.message, /\n/);
    const settled = c.reason === "exit" ? { code: c.code } : { error };
    assert.deepEqual(exited, settled);
    assert.deepEqual(again, settled);
  });
}

test("terminate() is no end: no listener hears it and exited() resolves to 0", async () => {
  const { startEngine } = await import(pathToFileURL(join(webBuild, "kavo-node.mjs")).href);
  const engine = await startEngine("kavo1");
  let heard = 0;
  engine.addEndListener(() => heard++);
  const exited = engine.exited();
  engine.postMessage("uci");
  engine.terminate();
  assert.equal(await exited, 0);
  engine.postMessage("quit");
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.equal(heard, 0);
});

test("a command the memory cannot take is dropped and said so, and the engine goes on", async () => {
  // a copy of kavo1 whose allocations from the glue fail from 1000 bytes on
  const malloc =
    /Module\["_malloc"\]=function\(\)\{return\(_malloc=Module\["_malloc"\]=Module\["asm"\]\["(\w+)"\]\)\.apply\(null,arguments\)\}/;
  const folder = engineCopy("no-memory", {
    edit: (text) => {
      assert.match(text, malloc, "the glue's allocation is found in kavo1.js");
      return text.replace(
        malloc,
        (_, name) => `Module["_malloc"]=function(n){return n>=1000?0:Module["asm"]["${name}"](n)}`,
      );
    },
  });
  const { startEngine } = await import(pathToFileURL(join(folder, "kavo-node.mjs")).href);
  const engine = await startEngine("kavo1");
  const errors = [];
  engine.addErrorListener((line) => errors.push(line));
  const ready = new Promise((resolve) => engine.addMessageListener((line) => line === "readyok" && resolve()));
  engine.postMessage(`position startpos moves ${"e2e4 e7e5 ".repeat(100)}`);
  engine.postMessage("isready");
  await ready;
  engine.terminate();
  assert.deepEqual(errors, ["input: cannot allocate 1025 bytes, the input is dropped"]);
});
