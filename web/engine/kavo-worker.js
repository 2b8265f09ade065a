// The Web Worker that runs one engine, kavo1 or kavo2, named by the query of
// the worker's address ("kavo-worker.js?engine=kavo2"; kavo1 by default).
// Under node it runs as a worker thread, named by its workerData.
//
// The page posts UCI lines as strings; each line the engine prints comes
// back as one string message, byte for byte. Other messages are objects:
//   to the worker:   {type: "file", name, data}  puts a file (a book) into
//                                                  the in-memory file system
//                    {type: "close"}              ends the engine's input
//                    {type: "threads"}            asks for the running threads
//   from the worker: {type: "stderr", line}       one line of error messages
//                    {type: "threads", count}
//                    {type: "file", name, ok}
//                    {type: "exit", code}         the engine has ended
//                    {type: "abort", message}     the runtime aborted
//                    {type: "error", message}     an uncaught error
// The last three end the engine; only the first of them is sent.
"use strict";
(function () {
  var node = typeof process == "object" && typeof process.versions == "object" &&
      typeof process.versions.node == "string";
  var threads = node ? require("worker_threads") : null;
  var post = node ? function (m) { threads.parentPort.postMessage(m); }
                  : function (m) { self.postMessage(m); };
  var name = node ? threads.workerData && threads.workerData.engine
                  : new URL(self.location.href).searchParams.get("engine");
  if (name !== "kavo2") name = "kavo1";

  var engine = null; // the module, once its runtime is up
  var ended = false;  // an end has been reported
  var waiting = [];  // messages that came before
  var encoder = new TextEncoder();

  function input(text) {
    var bytes = encoder.encode(text.endsWith("\n") ? text : text + "\n");
    var pointer = engine._malloc(bytes.length);
    if (!pointer) return;
    engine.writeArrayToMemory(bytes, pointer);
    engine._kavo_input_push(pointer, bytes.length);
    engine._free(pointer);
  }

  function receive(message) {
    if (ended) return;
    if (!engine) {
      waiting.push(message);
      return;
    }
    if (typeof message == "string") {
      input(message);
    } else if (message && message.type == "file") {
      var ok = true;
      try {
        engine.FS.writeFile(String(message.name), new Uint8Array(message.data));
      } catch (e) {
        ok = false;
      }
      post({type: "file", name: message.name, ok: ok});
    } else if (message && message.type == "close") {
      engine._kavo_input_close();
    } else if (message && message.type == "threads") {
      post({type: "threads", count: engine.kavoThreads ? engine.kavoThreads() : 1});
    }
  }

  // Reports the engine's end, once: whatever comes after it (the error an
  // abort throws, say) is the same end.
  function end(message) {
    if (ended) return;
    ended = true;
    post(message);
  }
  function describe(error) {
    var text = error && error.message ? error.message : String(error);
    return text.split("\n")[0];
  }

  if (node) {
    threads.parentPort.on("message", receive);
    process.on("uncaughtException", function (error) {
      end({type: "error", message: describe(error)});
    });
  } else {
    self.onmessage = function (event) { receive(event.data); };
    self.addEventListener("error", function (event) {
      event.preventDefault();
      end({type: "error", message: describe(event.error || event.message)});
    });
    self.addEventListener("unhandledrejection", function (event) {
      event.preventDefault();
      end({type: "error", message: describe(event.reason)});
    });
  }

  var factory = node ? require(require("path").join(__dirname, name + ".js"))
                     : (importScripts(name + ".js"), self[name == "kavo2" ? "KavoEngine2" : "KavoEngine1"]);
  var started = factory({
    // where kavo2's pthread workers load the engine from (a worker has no
    // current script to tell them)
    mainScriptUrlOrBlob: node ? undefined : new URL(name + ".js", self.location.href).href,
    print: function (line) { post(line); },
    printErr: function (line) { post({type: "stderr", line: line}); },
    onExit: function (code) { end({type: "exit", code: code}); },
    onAbort: function (what) { end({type: "abort", message: "Aborted(" + what + ")"}); },
    onRuntimeInitialized: function () {
      engine = this;
      var early = waiting;
      waiting = [];
      early.forEach(receive);
    },
  });
  // A start that fails rejects: an abort, reported already, or an error.
  if (started && started.catch) started.catch(function (error) { end({type: "error", message: describe(error)}); });
})();
