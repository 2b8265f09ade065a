// The end of kavo1.js and kavo2.js: what starts the engine, by how the
// script was loaded.
//
//   new Worker("kavo1.js")             a Web Worker (or a node worker thread)
//                                      that speaks UCI in string messages
//   node kavo1.js                      a UCI engine on standard input and
//                                      output
//   importScripts / require, then      the module factory (KavoEngine1 or
//   KavoEngine1({...})                 KavoEngine2), started by the caller
//
// A worker takes UCI lines as string messages and sends each line the
// engine prints as one string message. Error lines come as
// "info string <line>", and the engine's end as the last message, one of
//   info string kavo1 exited with code 0
//   info string kavo1 aborted: Aborted(RuntimeError: unreachable)
//   info string kavo1 failed: <what went wrong>
// after which the worker closes. kavo.mjs asks for objects instead (the
// query "messages=objects", or that workerData): {type: "stderr", line},
// {type: "exit", code}, {type: "abort", message}, {type: "error", message}.
// Either way the worker also takes {type: "file", name, data} (answered by
// {type: "file", name, ok}), {type: "threads"} ({type: "threads", count})
// and {type: "close"} (the end of input); any other message is answered by
// an error line naming what came.
//
// A Web Worker finds its .wasm (and kavo2 its threads' script) beside its
// script under the engine's name, or at the addresses of the queries
// "wasm" and "threads", which kavo.mjs gives when a bundler has renamed or
// moved them.
//
// kavo2 needs SharedArrayBuffer, which a page has only when it is
// cross-origin isolated: without it the worker fails at once, saying so.
(function (global, name) {
  "use strict";
  var scope = typeof WorkerGlobalScope !== "undefined" && global instanceof WorkerGlobalScope;
  var isolationNeeded =
    name +
    " needs SharedArrayBuffer, which a page has only when it is " +
    "cross-origin isolated (served with Cross-Origin-Opener-Policy: same-origin and " +
    "Cross-Origin-Embedder-Policy: require-corp); kavo1.js runs without it";

  // A pthread of kavo2 loads this script too: its worker starts the factory.
  if (typeof Module === "object" && Module && Module["ENVIRONMENT_IS_PTHREAD"]) return;

  function describe(error) {
    var text = error && error.message ? error.message : String(error);
    return text.split("\n")[0];
  }

  // A message that is no command, named for the error line that answers it.
  function describeMessage(message) {
    if (message === null || message === undefined) return String(message);
    if (typeof message !== "object") return "a " + typeof message + " (" + String(message).slice(0, 40) + ")";
    if (message instanceof ArrayBuffer) return "an ArrayBuffer of " + message.byteLength + " bytes";
    if (ArrayBuffer.isView(message)) return "a " + message.constructor.name + " of " + message.byteLength + " bytes";
    if (typeof message.type === "string") return 'an object of type "' + message.type.slice(0, 40) + '"';
    var text;
    try {
      text = JSON.stringify(message);
    } catch (e) {
      text = undefined;
    }
    return "an object" + (text ? " (" + text.slice(0, 40) + ")" : "");
  }

  // What a server answered for the engine's .wasm, when it is plainly not
  // one: a failed status, or a page in its place. Null otherwise.
  function wrongAnswer(response) {
    if (!response.ok) return "answered " + (response.status + " " + response.statusText).trim();
    var type = response.headers.get("Content-Type") || "";
    if (/html/i.test(type)) return "answered an HTML page (" + type + "), not the WebAssembly";
    return null;
  }

  // The factory's instantiateWasm for a Web Worker: the .wasm fetched from
  // its address, compiled as it streams in where the server gives its type,
  // and a file that is missing or answered wrongly failed with its address
  // and what came back.
  function instantiateFrom(url, fail) {
    return function (imports, receiveInstance) {
      fetch(url, { credentials: "same-origin" })
        .then(function (response) {
          var wrong = wrongAnswer(response);
          if (wrong) throw new Error("its WebAssembly " + url + " " + wrong);
          var type = response.headers.get("Content-Type") || "";
          if (typeof WebAssembly.instantiateStreaming === "function" && /^application\/wasm/i.test(type))
            return WebAssembly.instantiateStreaming(response, imports);
          return response.arrayBuffer().then(function (bytes) {
            return WebAssembly.instantiate(bytes, imports);
          });
        })
        .then(
          function (result) {
            receiveInstance(result.instance, result.module);
          },
          function (error) {
            var text = describe(error);
            fail(text.indexOf("its WebAssembly ") === 0 ? text : "its WebAssembly " + url + " failed: " + text);
          }
        );
      return {};
    };
  }

  // The engine's ends in both forms. info is {reason, code, message}.
  function endString(info) {
    if (info.reason === "exit") return "info string " + name + " exited with code " + info.code;
    if (info.reason === "abort") return "info string " + name + " aborted: " + info.message;
    return "info string " + name + " failed: " + info.message;
  }
  function endObject(info) {
    return info.reason === "exit" ? { type: "exit", code: info.code } : { type: info.reason, message: info.message };
  }

  // Starts the engine. io: post(message) sends to the caller, out(line) and
  // err(line) carry its two streams, end(info) is called once when it ends;
  // in a Web Worker script is the address its pthreads load it from and
  // files {wasm, threads} the addresses of its other files. Returns
  // receive(message) for what the caller sends.
  function start(factory, io) {
    var engine = null; // the module, once its runtime is up
    var waiting = []; // messages that came before
    var ended = false;
    var encoder = new TextEncoder();

    function end(info) {
      if (ended) return;
      ended = true;
      io.end(info);
    }

    // Input bytes into the engine's memory. Where the memory cannot hold
    // them they are dropped, and the error stream says so.
    function push(bytes) {
      var pointer = engine._malloc(bytes.length);
      if (!pointer) {
        io.err("input: cannot allocate " + bytes.length + " bytes, the input is dropped");
        return;
      }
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
      if (typeof message === "string") {
        push(encoder.encode(message.endsWith("\n") ? message : message + "\n"));
      } else if (message instanceof Uint8Array) {
        push(message);
      } else if (message && message.type === "file") {
        var ok = true;
        try {
          engine.FS.writeFile(String(message.name), new Uint8Array(message.data));
        } catch (e) {
          ok = false;
        }
        io.post({ type: "file", name: message.name, ok: ok });
      } else if (message && message.type === "close") {
        engine._kavo_input_close();
      } else if (message && message.type === "threads") {
        io.post({ type: "threads", count: engine.kavoThreads ? engine.kavoThreads() : 1 });
      } else {
        io.err("ignored a message that is not a string: " + describeMessage(message));
      }
    }

    receive.fail = function (error) {
      end({ reason: "error", code: null, message: describe(error) });
    };
    if (name === "kavo2" && typeof SharedArrayBuffer !== "function") {
      end({ reason: "error", code: null, message: isolationNeeded });
      receive.isolationMissing = true;
      return receive;
    }
    var files = io.files;
    var fail = function (text) {
      end({ reason: "error", code: null, message: text });
    };
    var started;
    try {
      started = factory({
        mainScriptUrlOrBlob: io.script,
        locateFile: function (path, prefix) {
          if (files && /\.wasm$/.test(path)) return files.wasm;
          if (files && files.threads && /\.worker\.js$/.test(path)) return files.threads;
          return prefix + path;
        },
        instantiateWasm: files ? instantiateFrom(files.wasm, fail) : undefined,
        print: function (line) {
          if (!ended) io.out(line);
        },
        printErr: function (line) {
          if (!ended) io.err(line);
        },
        onExit: function (code) {
          end({ reason: "exit", code: code });
        },
        onAbort: function (what) {
          end({ reason: "abort", code: null, message: "Aborted(" + what + ")" });
        },
        quit: io.quit,
        onRuntimeInitialized: function () {
          engine = this;
          var early = waiting;
          waiting = [];
          early.forEach(receive);
        }
      });
    } catch (error) {
      end({ reason: "error", code: null, message: describe(error) });
      return receive;
    }
    // A start that fails rejects: an abort, reported already, or an error.
    if (started && started.catch)
      started.catch(function (error) {
        end({ reason: "error", code: null, message: describe(error) });
      });
    return receive;
  }

  // node kavo1.js: UCI on standard input and output. When the reader of its
  // output goes away the engine ends at once and says nothing, as a native
  // program that a closed pipe ends does, with the status a shell gives
  // that one (128 + SIGPIPE).
  function startCommandLine(factory) {
    process.stdout.on("error", function (error) {
      if (error && error.code === "EPIPE") process.exit(141);
      receive.fail(error);
    });
    process.stderr.on("error", function () {});
    var receive = start(factory, {
      out: function (line) {
        process.stdout.write(line + "\n");
      },
      err: function (line) {
        process.stderr.write(line + "\n");
      },
      post: function () {},
      // The runtime's exit, called also when it lives on: the exit comes
      // with the end, once the output is written.
      quit: function (status, thrown) {
        process.exitCode = status;
        throw thrown;
      },
      end: function (info) {
        if (info.reason !== "exit")
          process.stderr.write((info.reason === "abort" ? info.message : name + " failed: " + info.message) + "\n");
        process.stdout.write("", function () {
          process.exit(info.reason === "exit" ? info.code : 1);
        });
      }
    });
    process.on("uncaughtException", function (error) {
      if (error && error.name === "ExitStatus") return;
      receive.fail(error);
    });
    process.stdin.on("data", function (chunk) {
      receive(new Uint8Array(chunk));
    });
    process.stdin.on("end", function () {
      receive({ type: "close" });
    });
  }

  // A worker: a Web Worker, or a node worker thread.
  function startWorker(factory, options) {
    var post = options.post;
    var objects = options.objects;
    var receive = start(factory, {
      script: options.script,
      files: options.files,
      post: post,
      out: post,
      err: function (line) {
        post(objects ? { type: "stderr", line: line } : "info string " + line);
      },
      end: function (info) {
        post(objects ? endObject(info) : endString(info));
        // a page that reads no messages sees it in its console
        if (!objects && info.reason !== "exit") console.error(endString(info).slice("info string ".length));
        options.close();
      }
    });
    options.listen(receive);
    return receive;
  }

  var factory =
    name === "kavo2"
      ? typeof KavoEngine2 === "function"
        ? KavoEngine2
        : null
      : typeof KavoEngine1 === "function"
        ? KavoEngine1
        : null;
  if (kavoNode) {
    var threads = require("worker_threads");
    var main = typeof module === "object" && require.main === module;
    var alias = global.kavoWorkerAlias;
    if (threads.isMainThread && main) {
      startCommandLine(factory);
    } else if (!threads.isMainThread && (main || alias)) {
      var data = threads.workerData || {};
      var receive = startWorker(factory, {
        objects: data.messages === "objects",
        post: function (message) {
          threads.parentPort.postMessage(message);
        },
        listen: function (receive) {
          threads.parentPort.on("message", receive);
        },
        close: function () {}
      });
      process.on("uncaughtException", function (error) {
        if (error && error.name === "ExitStatus") return;
        receive.fail(error);
      });
    }
    return;
  }

  if (!scope) {
    if (typeof document === "object")
      throw new Error(
        name +
          '.js runs in a Web Worker: new Worker("' +
          name +
          '.js"), or ' +
          'startEngine("' +
          name +
          '") of kavo.mjs'
      );
    return;
  }

  // A Web Worker. The script was the worker's own (new Worker("kavo1.js")),
  // loaded by kavo-worker.js, or loaded by a worker of the caller's that
  // starts the factory itself, at once: the engine starts only when nobody
  // has by the end of this task. What the page sends meanwhile is kept.
  var called = false;
  var wrapped = function () {
    called = true;
    return factory.apply(this, arguments);
  };
  if (name === "kavo2") KavoEngine2 = wrapped;
  else KavoEngine1 = wrapped;
  var early = [];
  function hold(event) {
    early.push(event.data);
  }
  global.addEventListener("message", hold);
  setTimeout(function () {
    global.removeEventListener("message", hold);
    if (called) return;
    var query = new URL(global.location.href).searchParams;
    var objects = query.get("messages") === "objects";
    var script = global.kavoWorkerAlias ? global.kavoWorkerAlias.script : global.location.href;
    var closing = false;
    var receive = startWorker(factory, {
      objects: objects,
      script: script,
      files: {
        wasm: new URL(query.get("wasm") || name + ".wasm", script).href,
        threads: name === "kavo2" ? new URL(query.get("threads") || name + ".worker.js", script).href : null
      },
      post: function (message) {
        global.postMessage(message);
      },
      listen: function (receive) {
        global.addEventListener("message", function (event) {
          receive(event.data);
        });
      },
      // after the end the worker closes (and kavo2's threads with it)
      close: function () {
        if (closing) return;
        closing = true;
        setTimeout(function () {
          global.close();
        }, 0);
      }
    });
    // without SharedArrayBuffer the worker's error reaches the page too
    if (receive.isolationMissing) throw new Error(isolationNeeded);
    global.addEventListener("error", function (event) {
      event.preventDefault();
      receive.fail(event.error || event.message);
    });
    global.addEventListener("unhandledrejection", function (event) {
      event.preventDefault();
      receive.fail(event.reason);
    });
    early.forEach(receive);
  }, 0);
})(typeof self === "object" ? self : globalThis, kavoEngineName);
