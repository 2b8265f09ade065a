// Under node the loader would fetch its .wasm by a file path, which node's
// fetch refuses: it is given the file's bytes instead. (A pthread's worker
// is evaluated without a file name and gets the compiled module.)
if (kavoNode && typeof __filename === "string" && !Module["wasmBinary"]) {
  Module["wasmBinary"] = require("fs").readFileSync(__filename.replace(/\.js$/, ".wasm"));
}
