// The older way to start an engine in a Web Worker, kept as a thin alias:
// new Worker("kavo-worker.js?engine=kavo2") is new Worker("kavo2.js"), with
// the same messages (see the end of kavo1.js); kavo1 when no engine is
// named. Under node it runs as a worker thread named by its workerData
// ({engine: "kavo2"}). It is no program: `node kavo1.js` is the engine on
// standard input and output.
"use strict";
(function () {
  // a Web Worker has importScripts; anything else that runs this is node
  if (typeof importScripts !== "function") {
    const threads = require("worker_threads");
    if (threads.isMainThread) {
      console.error(
        "kavo-worker.js is a worker script, not a program: run `node kavo1.js` or " +
          "`node kavo2.js` for the engine on standard input and output, or startEngine() " +
          "of kavo.mjs in a program",
      );
      process.exitCode = 2;
      return;
    }
    const name = threads.workerData && threads.workerData.engine === "kavo2" ? "kavo2" : "kavo1";
    global.kavoWorkerAlias = { engine: name };
    require(require("path").join(__dirname, name + ".js"));
    return;
  }
  const engine = new URL(self.location.href).searchParams.get("engine") === "kavo2" ? "kavo2" : "kavo1";
  const script = new URL(engine + ".js", self.location.href).href;
  self.kavoWorkerAlias = { engine: engine, script: script };
  importScripts(script);
})();
