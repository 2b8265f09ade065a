// The whole of web/ under eslint's recommended rules and one style: const
// and let, === and !==. The page's modules run in the browser, its service
// worker and tool worker as scripts; the build, serve and bench scripts and
// every test run under node. The engine glue is built into kavo1.js and
// kavo2.js by emscripten, whose tools read it as ES5, so it keeps var.
import js from "@eslint/js";
import globals from "globals";

const glue = ["engine/environment.js", "engine/wasm-file.js", "engine/worker-glue.js", "engine/thread-count.js"];

export default [
  { ignores: ["node_modules/"] },
  js.configs.recommended,
  {
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: globals.node },
    rules: {
      "no-unused-vars": ["error", { argsIgnorePattern: "^_", caughtErrors: "none" }],
      eqeqeq: "error",
      "no-var": "error",
      "prefer-const": "error",
    },
  },
  { files: ["page/**/*.js", "test/bundlers/app/*.js"], languageOptions: { globals: globals.browser } },
  { files: ["page/sw.js"], languageOptions: { sourceType: "script", globals: globals.serviceworker } },
  { files: ["page/tool-worker.js"], languageOptions: { sourceType: "script", globals: globals.worker } },
  {
    files: ["engine/kavo.mjs", "test/**/*.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    files: ["engine/kavo-worker.js"],
    languageOptions: { sourceType: "script", globals: { ...globals.node, ...globals.worker } },
  },
  {
    files: glue,
    languageOptions: {
      ecmaVersion: 5,
      sourceType: "script",
      globals: {
        ...globals.builtin,
        ...globals.node,
        ...globals.worker,
        Module: "writable",
        PThread: "readonly",
        KavoEngine1: "writable",
        KavoEngine2: "writable",
        kavoEngineName: "readonly",
        kavoNode: "readonly",
      },
    },
    rules: { "no-var": "off", "prefer-const": "off" },
  },
  // where the glue's one global is set
  {
    files: ["engine/environment.js"],
    rules: { "no-redeclare": ["error", { builtinGlobals: false }], "no-unused-vars": "off" },
  },
];
