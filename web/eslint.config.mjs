// The page's JavaScript: eslint's recommended rules, for the page's modules
// (browser), its service worker and tool worker (scripts), and its tests
// (node).
import js from "@eslint/js";
import globals from "globals";

const pageFiles = ["page/**/*.js", "test/page/**/*.mjs", "test/browser/page.test.mjs"];

export default [
  { files: pageFiles, ...js.configs.recommended },
  {
    files: pageFiles,
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: globals.browser },
    rules: { "no-unused-vars": ["error", { argsIgnorePattern: "^_", caughtErrors: "none" }] },
  },
  { files: ["page/sw.js"], languageOptions: { sourceType: "script", globals: globals.serviceworker } },
  { files: ["page/tool-worker.js"], languageOptions: { sourceType: "script", globals: globals.worker } },
  {
    files: ["test/page/**/*.mjs", "test/browser/page.test.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
