// A UCI session for the tests: the wasm engine through the JavaScript
// interface, or a native program through its standard streams. Both give
// each output line in order and wait for the line a test expects.
import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { webBuild } from "./browser.mjs";

export const nativeBuild = process.env.KAVO_NATIVE ?? join(webBuild, "..", "build");

// The name the engines give in "id name": "Kavo Ember KV" and the
// major.minor of the project's version, CMakeLists.txt's project line.
const cmakeLists = readFileSync(join(dirname(fileURLToPath(import.meta.url)), "..", "..", "CMakeLists.txt"), "utf8");
export const engineName = `Kavo Ember KV${cmakeLists.match(/^project\(KavoEmber VERSION (\d+\.\d+)\./m)[1]}`;

class Session {
  lines = [];
  errors = [];
  #waiters = [];

  _line(line) {
    this.lines.push(line);
    this.#waiters = this.#waiters.filter((w) => {
      if (!w.test(line)) return true;
      clearTimeout(w.timer);
      w.resolve({ line, at: performance.now() });
      return false;
    });
  }

  // Resolves to the first line from now on that passes test, with the time
  // it came; rejects after timeout ms.
  next(test, timeout = 30000) {
    const match = typeof test === "function" ? test : (line) => line.startsWith(test);
    return new Promise((resolve, reject) => {
      const waiter = { test: match, resolve };
      waiter.timer = setTimeout(() => {
        this.#waiters = this.#waiters.filter((w) => w !== waiter);
        reject(new Error(`no line ${test} within ${timeout} ms; last lines: ${this.lines.slice(-3).join(" | ")}`));
      }, timeout);
      this.#waiters.push(waiter);
    });
  }

  // Sends the line and waits for the answer.
  async ask(line, test, timeout) {
    const answer = this.next(test, timeout);
    this.send(line);
    return answer;
  }
}

export class WasmSession extends Session {
  static async start(name = "kavo1") {
    const { startEngine } = await import(join(webBuild, "kavo-node.mjs"));
    const session = new WasmSession();
    session.engine = await startEngine(name);
    session.engine.addMessageListener((line) => session._line(line));
    session.engine.addErrorListener((line) => session.errors.push(line));
    return session;
  }
  send(line) {
    this.engine.postMessage(line);
  }
  close() {
    this.engine.terminate();
  }
}

export class NativeSession extends Session {
  static start(name = "kavo1") {
    const session = new NativeSession();
    session.child = spawn(join(nativeBuild, name), [], { stdio: ["pipe", "pipe", "pipe"] });
    let held = "";
    session.child.stdout.on("data", (chunk) => {
      held += chunk;
      const parts = held.split("\n");
      held = parts.pop();
      for (const part of parts) session._line(part);
    });
    session.child.stderr.on("data", (chunk) => session.errors.push(...String(chunk).split("\n").filter(Boolean)));
    return session;
  }
  send(line) {
    this.child.stdin.write(line + "\n");
  }
  close() {
    this.child.kill();
  }
}

// An "info" line without what depends on the clock: time, nps and cpuload,
// and the progress lines, which come once a second.
export function timeless(lines) {
  return lines
    .filter((l) => l.startsWith("info") && !l.startsWith("info time"))
    .map((l) => l.replace(/ (time|nps|cpuload) \d+/g, ""));
}
