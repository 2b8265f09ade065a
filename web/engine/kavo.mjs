// Kavo Ember in a Web Worker, driven by UCI lines.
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
// has only when it is cross-origin isolated (see engineNames). This module
// is the browser's: it imports nothing of node's, and under node
// kavo-node.mjs starts the engines in worker threads (the package
// "kavo-ember" gives node that one).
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

// One running engine, whatever its worker is: startEngine below gives it a
// Web Worker, kavo-node.mjs a node worker thread (the one use of this
// export). The worker sends each output line as a string and objects for
// the rest (see the end of kavo1.js).
export class Engine {
  #worker;
  #listeners = new Set();
  #errorListeners = new Set();
  #endListeners = new Set();
  #replies = [];
  #end = null; // how it ended: the Error, or {terminated: true}
  #exitWaiters = [];

  // connect(events) hooks the worker's own events to the engine: it calls
  // events.message(data) for each message, events.failed(text, raw) when the
  // worker fails (raw: the worker's error, for onerror) and
  // events.exited(code) when the worker's program exits.
  constructor(name, worker, connect) {
    this.name = name;
    this.#worker = worker;
    connect({
      message: (data) => this.#receive(data),
      failed: (text, raw) => {
        this.onerror?.(raw);
        this.#ended("error", null, `${name} failed: ${text}`);
      },
      exited: (code) => this.#ended("exit", code, `${name} exited with code ${code}`),
    });
  }

  // Throws for a name that is no engine's.
  static checkName(name) {
    if (name !== "kavo1" && name !== "kavo2") throw new Error(`no engine named ${name}`);
  }

  // One message of the worker: an output line, or an object.
  #receive(data) {
    if (this.#end) return;
    if (typeof data === "string") {
      for (const listener of this.#listeners) listener(data);
      this.onmessage?.({ data });
    } else if (data?.type === "stderr") {
      for (const listener of this.#errorListeners) listener(data.line);
    } else if (data?.type === "exit") {
      this.#ended("exit", data.code, `${this.name} exited with code ${data.code}`);
    } else if (data?.type === "abort") {
      this.#ended("abort", null, data.message);
    } else if (data?.type === "error") {
      this.#ended("error", null, `${this.name} failed: ${data.message}`);
    } else if (data?.type === "threads" || data?.type === "file") {
      this.#replies.shift()?.(data);
    }
  }

  // The engine has ended (once: what comes after is the same end). The
  // worker is stopped, the questions still open are answered, exited()
  // settles and the end listeners hear of it.
  #ended(reason, code, message) {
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

// The engines this page can run: kavo2 needs SharedArrayBuffer.
export function engineNames() {
  const shared = typeof SharedArrayBuffer === "function" && globalThis.crossOriginIsolated === true;
  return shared ? ["kavo1", "kavo2"] : ["kavo1"];
}

// Each engine's files beside this module. Each address is written out whole
// so that a bundler sees it and emits the file with the app, under a name
// of its own: the worker is told where its other files went.
function filesBeside(name) {
  if (name === "kavo1")
    return { script: new URL("./kavo1.js", import.meta.url), wasm: new URL("./kavo1.wasm", import.meta.url) };
  return {
    script: new URL("./kavo2.js", import.meta.url),
    wasm: new URL("./kavo2.wasm", import.meta.url),
    threads: new URL("./kavo2.worker.js", import.meta.url),
  };
}

// Each engine's files in the folder base, which may be relative to the page.
function filesUnder(name, base) {
  const folder = new URL(base, globalThis.location?.href);
  if (!folder.pathname.endsWith("/")) folder.pathname += "/";
  const files = { script: new URL(`${name}.js`, folder), wasm: new URL(`${name}.wasm`, folder) };
  if (name === "kavo2") files.threads = new URL("kavo2.worker.js", folder);
  return files;
}

// A bundler may inline a small file (kavo2's threads' script) as a data:
// address, whose worker has an origin of its own that may neither load the
// engine's script nor share its memory: such a file gets a blob: address of
// the page's origin instead, one for each.
const blobs = new Map();
async function ownOrigin(url) {
  if (url?.protocol !== "data:") return url;
  if (!blobs.has(url.href)) blobs.set(url.href, URL.createObjectURL(await (await fetch(url)).blob()));
  return new URL(blobs.get(url.href));
}

// The worker's address: the script, asked for object messages, with the
// addresses of its other files where they are not beside it under their
// own names.
function workerAddress(name, files) {
  const url = new URL(files.script);
  url.searchParams.set("messages", "objects");
  if (files.wasm.href !== new URL(`${name}.wasm`, files.script).href) url.searchParams.set("wasm", files.wasm.href);
  if (files.threads && files.threads.href !== new URL(`${name}.worker.js`, files.script).href)
    url.searchParams.set("threads", files.threads.href);
  return url;
}

// What the server gives at a worker script's address that the worker could
// not load: a failed status, or a page or another type in the script's
// place. Null when it looks like a script.
async function wrongAnswer(url) {
  let response;
  try {
    response = await fetch(url, { cache: "no-store" });
  } catch (error) {
    return `could not be fetched (${error.message})`;
  }
  if (!response.ok) return `answered ${response.status} ${response.statusText}`.trim();
  const type = response.headers.get("Content-Type") ?? "";
  const text = await response.text().catch(() => "");
  if (/html/i.test(type) || text.trimStart().startsWith("<"))
    return `answered an HTML page (${type || "no type"}), not the script`;
  if (!/javascript|ecmascript/i.test(type)) return `answered ${type || "no type"}, not a script`;
  return null;
}

// Starts "kavo1" or "kavo2" in a Web Worker. The engine files (kavo1.js,
// kavo1.wasm, ...) are those beside this module (or where a bundler put
// them), or those in the folder base.
export async function startEngine(name = "kavo1", { base } = {}) {
  Engine.checkName(name);
  if (typeof Worker !== "function")
    throw new Error('kavo.mjs starts Web Workers: under node import kavo-node.mjs (or the package "kavo-ember")');
  if (!engineNames().includes(name))
    throw new Error(`${name} needs SharedArrayBuffer: the page is not cross-origin isolated`);
  const files = base === undefined || base === null ? filesBeside(name) : filesUnder(name, base);
  if (files.threads) files.threads = await ownOrigin(files.threads);
  const worker = new Worker(workerAddress(name, files));
  return new Engine(name, worker, (events) => {
    let heard = false;
    worker.onmessage = (event) => {
      heard = true;
      events.message(event.data);
    };
    // A worker that fails before it says anything could not load its
    // script: what the server gives there says why.
    worker.onerror = async (event) => {
      event.preventDefault?.();
      const script = files.script.href;
      const wrong = heard ? null : await wrongAnswer(script);
      if (wrong) events.failed(`its script ${script} ${wrong}`, event);
      else events.failed(event.message || `its script ${script} could not be loaded or run`, event);
    };
  });
}

export default startEngine;
