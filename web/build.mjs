// Lays out the page in the output folder: the engine files from the
// WebAssembly build, the JavaScript interface (kavo.mjs for the browser,
// kavo-node.mjs for node) and worker alias, the page bundled by esbuild (its
// libraries included: the page loads nothing from elsewhere), and a README
// on serving the folder. web/package.mjs makes the npm package from it.
//
//   node web/build.mjs <wasm build folder> <output folder>
import { build } from "esbuild";
import { copyFileSync, existsSync, mkdirSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const [wasmDir, outDir] = process.argv.slice(2);
if (!wasmDir || !outDir) {
  console.error("usage: node web/build.mjs <wasm build folder> <output folder>");
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

const engineFiles = [
  "kavo1.js",
  "kavo1.wasm",
  "kavo2.js",
  "kavo2.wasm",
  "kavo2.worker.js",
  "kavo-tool.js",
  "kavo-tool.wasm",
];
for (const file of engineFiles) {
  const from = join(wasmDir, file);
  if (!existsSync(from)) {
    console.error(`${from} is missing: build the engines first`);
    process.exit(1);
  }
  copyFileSync(from, join(outDir, file));
}
for (const file of ["kavo-worker.js", "kavo.mjs", "kavo-node.mjs"])
  copyFileSync(join(here, "engine", file), join(outDir, file));
copyFileSync(join(here, "..", "LICENSE"), join(outDir, "LICENSE"));
copyFileSync(join(here, "archive-README.md"), join(outDir, "README.md")); // on serving the folder
rmSync(join(outDir, "package.json"), { force: true }); // an older build's, not served
for (const file of [
  "index.html",
  "bench.html",
  "review-bench.html",
  "tool-worker.js",
  "sw.js",
  "manifest.json",
  "icon.svg",
  "icon-192.png",
  "icon-512.png",
])
  copyFileSync(join(here, "page", file), join(outDir, file));

await build({
  entryPoints: {
    app: join(here, "page", "app.js"),
    bench: join(here, "page", "bench.js"),
    "review-bench": join(here, "page", "review-bench.js"),
  },
  bundle: true,
  format: "esm",
  minify: true,
  sourcemap: false,
  target: "es2022",
  outdir: outDir,
  external: ["./kavo.mjs", "node:*"],
  loader: { ".css": "css" },
  logLevel: "warning",
});
await build({
  entryPoints: [join(here, "page", "app.css")],
  bundle: true,
  minify: true,
  outfile: join(outDir, "app.css"),
  logLevel: "warning",
});

console.log(`page and engines in ${outDir}/`);
