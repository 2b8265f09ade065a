// Before the loader, in each program the WebAssembly build makes: whether
// it runs under node (with require, process and worker threads) or in a
// browser's worker. The loader's node code and the worker glue read this.
var kavoNode =
  typeof process === "object" && typeof process.versions === "object" && typeof process.versions.node === "string";
