// Kavo Ember in a Web Worker (or a node worker thread), driven by UCI lines.
//
//   import { startEngine } from "./kavo.mjs";
//   const engine = await startEngine("kavo1");
//   engine.addMessageListener((line) => console.log(line));
//   engine.addEndListener((error) => console.log(error.reason, error.message));
//   engine.postMessage("uci");
//   ...
//   engine.terminate();
//
// "kavo2" searches with two threads and needs SharedArrayBuffer, which a page
// has only when it is cross-origin isolated (see engineNames).

const node = typeof process === "object" && typeof process.versions?.node === "string";

// The engines this page (or node) can run: kavo2 needs SharedArrayBuffer.
export function engineNames() {
  const shared = typeof SharedArrayBuffer === "function" && (node || globalThis.crossOriginIsolated === true);
  return shared ? ["kavo1", "kavo2"] : ["kavo1"];
}

// How an engine ended, for its end listeners and exited(): name
// "KavoEngineEnded", reason "exit" (the program ended: after "quit", at the
// end of its input, or on its own), "abort" (the runtime aborted) or "error"
// (the worker failed: it could not load, or an error went uncaught); code
// the exit code, null unless the reason is "exit".
function endError(reason, code, message) {
  const error = new Error(String(message).split("\n")[0]);
  error.name = "KavoEngineEnded";
  error.reason = reason;
  error.code = code;
  return error;
}

class Engine {
  #worker;
  #listeners = new Set();
  #errorListeners = new Set();
  #endListeners = new Set();
  #replies = [];
  #end = null; // how it ended: the Error, or {terminated: true}
  #exitWaiters = [];

  constructor(worker, name) {
    this.name = name;
    this.#worker = worker;
  }

  // One message of the worker: an output line, or an object.
  _receive(data) {
    if (this.#end) return;
    if (typeof data === "string") {
      for (const listener of this.#listeners) listener(data);
      this.onmessage?.({ data });
    } else if (data?.type === "stderr") {
      for (const listener of this.#errorListeners) listener(data.line);
    } else if (data?.type === "exit") {
      this._ended("exit", data.code, `${this.name} exited with code ${data.code}`);
    } else if (data?.type === "abort") {
      this._ended("abort", null, data.message);
    } else if (data?.type === "error") {
      this._ended("error", null, `${this.name} failed: ${data.message}`);
    } else if (data?.type === "threads" || data?.type === "file") {
      this.#replies.shift()?.(data);
    }
  }

  // The engine has ended (once: what comes after is the same end). The
  // worker is stopped, the questions still open are answered, exited()
  // settles and the end listeners hear of it.
  _ended(reason, code, message) {
    if (this.#end) return;
    const error = endError(reason, code, message);
    this.#end = error;
    this.#worker.terminate();
    this.#settle((waiter) => (reason === "exit" ? waiter.resolve(code) : waiter.reject(error)));
    for (const listener of this.#endListeners) {
      try {
        listener(error);
      } catch (thrown) {
        // one listener's fault is not the others' nor the engine's
        setTimeout(() => {
          throw thrown;
        });
      }
    }
  }

  #settle(settle) {
    for (const reply of this.#replies) reply(null);
    this.#replies = [];
    for (const waiter of this.#exitWaiters) settle(waiter);
    this.#exitWaiters = [];
  }

  #ask(message) {
    if (this.#end) return Promise.resolve(null);
    return new Promise((resolve) => {
      this.#replies.push(resolve);
      this.#worker.postMessage(message);
    });
  }

  // Sends one UCI command line (or several, separated by newlines). Once
  // the engine has ended it does nothing.
  postMessage(line) {
    if (!this.#end) this.#worker.postMessage(String(line));
  }

  // Each line the engine prints on its standard output, as one string (an
  // onmessage property, as on a Worker, gets {data: line} too).
  addMessageListener(listener) {
    this.#listeners.add(listener);
  }
  removeMessageListener(listener) {
    this.#listeners.delete(listener);
  }

  // Each line of its error messages (standard error).
  addErrorListener(listener) {
    this.#errorListeners.add(listener);
  }
  removeErrorListener(listener) {
    this.#errorListeners.delete(listener);
  }

  // Called once, with the Error above, when the engine ends for any reason
  // but terminate().
  addEndListener(listener) {
    this.#endListeners.add(listener);
  }
  removeEndListener(listener) {
    this.#endListeners.delete(listener);
  }

  // Puts a file (an opening book, say) into the engine's in-memory file
  // system under name, for "setoption name BookFile value <name>". Resolves
  // to true when the file was written (false once the engine has ended).
  async writeFile(name, bytes) {
    const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    return (await this.#ask({ type: "file", name, data }))?.ok ?? false;
  }

  // The count of threads the engine runs (kavo2: two once it is ready; 0
  // once it has ended).
  async threadCount() {
    return (await this.#ask({ type: "threads" }))?.count ?? 0;
  }

  // Ends the engine's input: it ends as at the end of standard input.
  closeInput() {
    if (!this.#end) this.#worker.postMessage({ type: "close" });
  }

  // Resolves to the exit code once the engine has exited; rejects with the
  // end's Error when it aborted or its worker failed.
  exited() {
    const end = this.#end;
    if (end?.terminated) return Promise.resolve(0);
    if (end) return end.reason === "exit" ? Promise.resolve(end.code) : Promise.reject(end);
    return new Promise((resolve, reject) => this.#exitWaiters.push({ resolve, reject }));
  }

  // Stops the worker at once (exited() resolves to 0; no end listener is
  // called).
  terminate() {
    if (this.#end) return;
    this.#end = { terminated: true };
    this.#worker.terminate();
    this.#settle((waiter) => waiter.resolve(0));
  }
}

// Starts "kavo1" or "kavo2". The engine files (kavo1.js, kavo1.wasm, ...)
// are looked for beside this module, or under base. The worker sends
// objects for what is not an output line (see the end of kavo1.js).
export async function startEngine(name = "kavo1", { base } = {}) {
  if (name !== "kavo1" && name !== "kavo2") throw new Error(`no engine named ${name}`);
  if (!engineNames().includes(name))
    throw new Error(`${name} needs SharedArrayBuffer: the page is not cross-origin isolated`);
  const url = new URL(`${name}.js?messages=objects`, base ?? import.meta.url);
  let engine;
  if (node) {
    const { Worker } = await import("node:worker_threads");
    const { fileURLToPath } = await import("node:url");
    const path = fileURLToPath(new URL(url.pathname, url));
    const worker = new Worker(path, { workerData: { messages: "objects" } });
    engine = new Engine(worker, name);
    worker.on("message", (data) => engine._receive(data));
    worker.on("error", (error) => {
      engine.onerror?.(error);
      engine._ended("error", null, `${name} failed: ${error?.message ?? error}`);
    });
    worker.on("exit", (code) => engine._ended("exit", code, `${name} exited with code ${code}`));
  } else {
    const worker = new Worker(url);
    engine = new Engine(worker, name);
    worker.onmessage = (event) => engine._receive(event.data);
    worker.onerror = (event) => {
      event.preventDefault?.();
      engine.onerror?.(event);
      const what = event.message || `its script ${name}.js could not be loaded or run`;
      engine._ended("error", null, `${name} failed: ${what}`);
    };
  }
  return engine;
}

export default startEngine;
