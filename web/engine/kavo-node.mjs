// Kavo Ember in a node worker thread, driven by UCI lines: the interface of
// kavo.mjs (kavo.d.ts declares both) and its Engine, for node, which the
// package "kavo-ember" gives this module.
//
//   import { startEngine } from "kavo-ember";
//   const engine = await startEngine("kavo2");
import { resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { Worker } from "node:worker_threads";
import { Engine } from "./kavo.mjs";

// The engines node can run: both, where it has SharedArrayBuffer.
export function engineNames() {
  return typeof SharedArrayBuffer === "function" ? ["kavo1", "kavo2"] : ["kavo1"];
}

// The folder of the engine files: beside this module, or base (a file URL,
// or a path relative to the working folder).
function folderOf(base) {
  if (base === undefined || base === null) return new URL(".", import.meta.url);
  const folder = base instanceof URL || String(base).startsWith("file:") ? new URL(base) : pathToFileURL(resolve(base));
  if (!folder.pathname.endsWith("/")) folder.pathname += "/";
  return folder;
}

// Starts "kavo1" or "kavo2" in a worker thread.
export async function startEngine(name = "kavo1", { base } = {}) {
  Engine.checkName(name);
  if (!engineNames().includes(name)) throw new Error(`${name} needs SharedArrayBuffer, which this node lacks`);
  const script = fileURLToPath(new URL(`${name}.js`, folderOf(base)));
  const worker = new Worker(script, { workerData: { messages: "objects" } });
  return new Engine(name, worker, (events) => {
    worker.on("message", events.message);
    worker.on("error", (error) => events.failed(error?.message ?? String(error), error));
    worker.on("exit", events.exited);
  });
}

export default startEngine;
