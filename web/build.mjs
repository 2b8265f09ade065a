// Lays out the page in the output folder: the engine files from the
// WebAssembly build, the JavaScript interface and worker glue, the page
// bundled by esbuild (its libraries included: the page loads nothing from
// elsewhere), and a package.json for publishing the engine as a package.
//
//   node web/build.mjs <wasm build folder> <output folder>
import {build} from "esbuild";
import {copyFileSync, mkdirSync, readFileSync, writeFileSync, existsSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const [wasmDir, outDir] = process.argv.slice(2);
if (!wasmDir || !outDir) {
  console.error("usage: node web/build.mjs <wasm build folder> <output folder>");
  process.exit(2);
}
mkdirSync(outDir, {recursive: true});

const engineFiles = ["kavo1.js", "kavo1.wasm", "kavo2.js", "kavo2.wasm", "kavo2.worker.js",
                     "kavo-tool.js", "kavo-tool.wasm"];
for (const file of engineFiles) {
  const from = join(wasmDir, file);
  if (!existsSync(from)) {
    console.error(`${from} is missing: build the engines first`);
    process.exit(1);
  }
  copyFileSync(from, join(outDir, file));
}
for (const file of ["kavo-worker.js", "kavo.mjs"]) copyFileSync(join(here, "engine", file), join(outDir, file));
copyFileSync(join(here, "..", "LICENSE"), join(outDir, "LICENSE"));
for (const file of ["index.html", "bench.html", "tool-worker.js", "sw.js", "manifest.json", "icon.svg", "icon-192.png", "icon-512.png"])
  copyFileSync(join(here, "page", file), join(outDir, file));

await build({
  entryPoints: {app: join(here, "page", "app.js"), bench: join(here, "page", "bench.js")},
  bundle: true,
  format: "esm",
  minify: true,
  sourcemap: false,
  target: "es2022",
  outdir: outDir,
  external: ["./kavo.mjs", "node:*"],
  loader: {".css": "css"},
  logLevel: "warning",
});
await build({
  entryPoints: [join(here, "page", "app.css")],
  bundle: true,
  minify: true,
  outfile: join(outDir, "app.css"),
  logLevel: "warning",
});

// The engine as a package: the interface module, the worker glue and the
// two engines.
const dev = JSON.parse(readFileSync(join(here, "package.json"), "utf8"));
const publish = {
  name: dev.name,
  version: dev.version,
  description: "Kavo Ember, a UCI chess engine, as WebAssembly for Web Workers and node",
  license: dev.license,
  exports: {".": "./kavo.mjs"},
  files: ["kavo.mjs", "kavo-worker.js", ...engineFiles.filter((f) => !f.startsWith("kavo-tool"))],
};
writeFileSync(join(outDir, "package.json"), JSON.stringify(publish, null, 2) + "\n");
console.log(`page and engines in ${outDir}/`);
