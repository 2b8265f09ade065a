// Kavo Ember in a Web Worker (or a node worker thread), driven by UCI lines.
//
//   import { startEngine } from "./kavo.mjs";
//   const engine = await startEngine("kavo1");
//   engine.addMessageListener((line) => console.log(line));
//   engine.postMessage("uci");
//   ...
//   engine.terminate();
//
// "kavo2" searches with two threads and needs SharedArrayBuffer, which a page
// has only when it is cross-origin isolated (see engineNames).

const node = typeof process == "object" && typeof process.versions?.node == "string";

// The engines this page (or node) can run: kavo2 needs SharedArrayBuffer.
export function engineNames() {
  const shared = typeof SharedArrayBuffer == "function" &&
      (node || globalThis.crossOriginIsolated === true);
  return shared ? ["kavo1", "kavo2"] : ["kavo1"];
}

class Engine {
  #worker;
  #listeners = new Set();
  #errorListeners = new Set();
  #replies = [];
  #exitCode = null;
  #exitWaiters = [];

  constructor(worker, name) {
    this.name = name;
    this.#worker = worker;
  }

  // One message of the worker: an output line, or an object.
  _receive(data) {
    if (typeof data == "string") {
      for (const listener of this.#listeners) listener(data);
      this.onmessage?.({data});
    } else if (data?.type == "stderr") {
      for (const listener of this.#errorListeners) listener(data.line);
    } else if (data?.type == "exit") {
      this._ended(data.code);
    } else if (data?.type == "threads" || data?.type == "file") {
      this.#replies.shift()?.(data);
    }
  }

  _ended(code) {
    if (this.#exitCode !== null) return;
    this.#exitCode = code;
    for (const resolve of this.#exitWaiters) resolve(code);
    this.#exitWaiters = [];
  }

  #ask(message) {
    return new Promise((resolve) => {
      this.#replies.push(resolve);
      this.#worker.postMessage(message);
    });
  }

  // Sends one UCI command line (or several, separated by newlines).
  postMessage(line) {
    this.#worker.postMessage(String(line));
  }

  // Each line the engine prints on its standard output, as one string (an
  // onmessage property, as on a Worker, gets {data: line} too).
  addMessageListener(listener) { this.#listeners.add(listener); }
  removeMessageListener(listener) { this.#listeners.delete(listener); }

  // Each line of its error messages (standard error).
  addErrorListener(listener) { this.#errorListeners.add(listener); }
  removeErrorListener(listener) { this.#errorListeners.delete(listener); }

  // Puts a file (an opening book, say) into the engine's in-memory file
  // system under name, for "setoption name BookFile value <name>". Resolves
  // to true when the file was written.
  async writeFile(name, bytes) {
    const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    return (await this.#ask({type: "file", name, data})).ok;
  }

  // The count of threads the engine runs (kavo2: two once it is ready).
  async threadCount() {
    return (await this.#ask({type: "threads"})).count;
  }

  // Ends the engine's input: it ends as at the end of standard input.
  closeInput() { this.#worker.postMessage({type: "close"}); }

  // Resolves to the engine's exit code once it has ended.
  exited() {
    if (this.#exitCode !== null) return Promise.resolve(this.#exitCode);
    return new Promise((resolve) => this.#exitWaiters.push(resolve));
  }

  // Stops the worker at once.
  terminate() {
    this.#worker.terminate();
    this._ended(this.#exitCode ?? 0);
  }
}

// Starts "kavo1" or "kavo2". The engine files (kavo-worker.js, kavo1.js,
// kavo1.wasm, ...) are looked for beside this module, or under base.
export async function startEngine(name = "kavo1", {base} = {}) {
  if (name !== "kavo1" && name !== "kavo2") throw new Error(`no engine named ${name}`);
  if (!engineNames().includes(name))
    throw new Error(`${name} needs SharedArrayBuffer: the page is not cross-origin isolated`);
  const url = new URL(`kavo-worker.js?engine=${name}`, base ?? import.meta.url);
  let engine;
  if (node) {
    const {Worker} = await import("node:worker_threads");
    const {fileURLToPath} = await import("node:url");
    const path = fileURLToPath(new URL(url.pathname, url));
    const worker = new Worker(path, {workerData: {engine: name}});
    engine = new Engine(worker, name);
    worker.on("message", (data) => engine._receive(data));
    worker.on("exit", (code) => engine._ended(code));
    worker.on("error", (error) => {
      engine.onerror?.(error);
      engine._ended(1);
    });
  } else {
    const worker = new Worker(url);
    engine = new Engine(worker, name);
    worker.onmessage = (event) => engine._receive(event.data);
    worker.onerror = (event) => {
      event.preventDefault?.();
      engine.onerror?.(event);
    };
  }
  return engine;
}

export default startEngine;
