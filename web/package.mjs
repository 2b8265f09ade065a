// The engine as an npm package: the interface modules, their declarations, the
// two engines (each a worker script and a command-line program), the worker
// alias, the README on embedding and the LICENSE, staged from the served
// folder and packed by `npm pack`. The version is the project's, from the
// configured CMake build (or the project() line of CMakeLists.txt).
//
//   node web/package.mjs <served folder> <wasm build folder> <destination>
//   node web/package.mjs --version <wasm build folder>
import { execFileSync } from "node:child_process";
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));

// The project's version: CMAKE_PROJECT_VERSION of the build's cache, else
// the VERSION of CMakeLists.txt's project() line.
export function projectVersion(cmakeBuild) {
  const read = (file, pattern) => {
    try {
      return readFileSync(file, "utf8").match(pattern)?.[1];
    } catch {
      return undefined;
    }
  };
  const version =
    (cmakeBuild && read(join(cmakeBuild, "CMakeCache.txt"), /^CMAKE_PROJECT_VERSION:STATIC=(.+)$/m)) ??
    read(join(here, "..", "CMakeLists.txt"), /^project\(\s*\S+\s+VERSION\s+([0-9][^\s)]*)/m);
  if (!version) throw new Error("no project version in the CMake build or CMakeLists.txt");
  return version;
}

const engineFiles = ["kavo1.js", "kavo1.wasm", "kavo2.js", "kavo2.wasm", "kavo2.worker.js", "kavo-worker.js"];
// The interface: kavo.mjs for browsers and bundlers, kavo-node.mjs for node
// (which the "node" condition of the exports picks).
const modules = ["kavo.mjs", "kavo-node.mjs"];

// Stages the package in a scratch folder and packs it into destination;
// returns the path of the .tgz.
export function packEngine(served, cmakeBuild, destination) {
  const version = projectVersion(cmakeBuild);
  const stage = mkdtempSync(join(tmpdir(), "kavo-package-"));
  try {
    for (const file of [...modules, ...engineFiles]) copyFileSync(join(served, file), join(stage, file));
    for (const file of ["kavo1.js", "kavo2.js"]) chmodSync(join(stage, file), 0o755);
    copyFileSync(join(here, "engine", "kavo.d.ts"), join(stage, "kavo.d.ts"));
    copyFileSync(join(here, "engine", "README.md"), join(stage, "README.md"));
    copyFileSync(join(here, "..", "LICENSE"), join(stage, "LICENSE"));
    const manifest = {
      name: "kavo-ember",
      version,
      description:
        "Kavo Ember, a UCI chess engine, as WebAssembly: a Web Worker, a node module and a command-line engine",
      keywords: ["chess", "uci", "engine", "webassembly", "worker"],
      license: "GPL-3.0-or-later",
      exports: { ".": { types: "./kavo.d.ts", node: "./kavo-node.mjs", default: "./kavo.mjs" }, "./*": "./*" },
      module: "./kavo.mjs",
      types: "./kavo.d.ts",
      bin: { kavo1: "kavo1.js", kavo2: "kavo2.js" },
      files: [...modules, "kavo.d.ts", ...engineFiles],
      engines: { node: ">=18" },
    };
    writeFileSync(join(stage, "package.json"), JSON.stringify(manifest, null, 2) + "\n");
    mkdirSync(destination, { recursive: true });
    const output = execFileSync("npm", ["pack", "--silent", "--pack-destination", resolve(destination)], {
      cwd: stage,
      encoding: "utf8",
    });
    return join(destination, output.trim().split("\n").pop());
  } finally {
    rmSync(stage, { recursive: true, force: true });
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  if (args[0] === "--version") {
    console.log(projectVersion(args[1]));
  } else if (args.length === 3) {
    console.log(packEngine(...args));
  } else {
    console.error(
      "usage: node web/package.mjs <served folder> <wasm build folder> <destination>\n" +
        "       node web/package.mjs --version <wasm build folder>",
    );
    process.exit(2);
  }
}
