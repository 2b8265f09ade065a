// The npm package as its users get it: packed from the build, installed
// offline into a scratch project, then the package's name under node
// (kavo-node.mjs) and the kavo1 command of its bin entries, each answering
// "uci"; its browser module imports nothing of node's, and its README says
// how bundlers take it.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { after, test } from "node:test";
import { webBuild } from "../browser.mjs";
import { engineName } from "../uci.mjs";
import { packEngine, projectVersion } from "../../package.mjs";

const scratch = mkdtempSync(join(tmpdir(), "kavo-package-test-"));
after(() => rmSync(scratch, { recursive: true, force: true }));

test("the packed package installs offline and its kavo.mjs and kavo1 command answer uci", () => {
  const cmake = process.env.KAVO_WEB_CMAKE;
  const version = projectVersion(cmake);
  assert.match(
    readFileSync(join(webBuild, "..", "CMakeLists.txt"), "utf8"),
    new RegExp(`^project\\(KavoEmber VERSION ${version.replaceAll(".", "\\.")} `, "m"),
  );
  const packed = packEngine(webBuild, cmake, join(scratch, "dist"));
  assert.equal(basename(packed), `kavo-ember-${version}.tgz`);

  const project = join(scratch, "project");
  execFileSync("mkdir", ["-p", project]);
  writeFileSync(join(project, "package.json"), '{"name": "scratch", "private": true}\n');
  execFileSync("npm", ["install", "--offline", "--no-audit", "--no-fund", "--silent", packed], { cwd: project });
  const folder = join(project, "node_modules", "kavo-ember");
  const installed = JSON.parse(readFileSync(join(folder, "package.json"), "utf8"));
  assert.equal(installed.version, version);
  assert.deepEqual(installed.exports["."], { types: "./kavo.d.ts", node: "./kavo-node.mjs", default: "./kavo.mjs" });
  assert.doesNotMatch(readFileSync(join(folder, "kavo.mjs"), "utf8"), /\bimport\b[^;]*["']node:/);
  assert.match(readFileSync(join(folder, "README.md"), "utf8"), /^## With a bundler$/m);

  const script = `
    import {startEngine} from "kavo-ember";
    const engine = await startEngine("kavo1");
    engine.addMessageListener((line) => {
      if (line === "uciok") { console.log(line); engine.terminate(); }
    });
    engine.postMessage("uci");`;
  writeFileSync(join(project, "start.mjs"), script);
  assert.equal(
    execFileSync(process.execPath, ["start.mjs"], { cwd: project, encoding: "utf8", timeout: 30000 }),
    "uciok\n",
  );

  const command = execFileSync(join(project, "node_modules", ".bin", "kavo1"), [], {
    cwd: project,
    encoding: "utf8",
    input: "uci\nquit\n",
    timeout: 30000,
  });
  assert.ok(command.split("\n").includes(`id name ${engineName}`));
  assert.match(command, /^uciok$/m);
});
