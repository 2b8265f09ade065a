// The webpack app: the package needs no rule of its own, webpack emits each
// engine's files (the addresses kavo.mjs writes out) as assets. The page,
// index.html, is copied beside the bundle; whatever serves the output sends
// the two isolation headers for kavo2.
import { fileURLToPath } from "node:url";

export default {
  mode: "production",
  entry: fileURLToPath(new URL("../app/main.js", import.meta.url)),
  output: { path: fileURLToPath(new URL("dist", import.meta.url)), filename: "main.js", clean: true },
  performance: { hints: false },
};
