// The npm package in the bundlers web apps are built with: the packed
// kavo-ember-VERSION.tgz installed into a small app (app/main.js, imported
// as the package's README says), built by Vite and by webpack, served, and
// in headless Chromium both engines answer "uci" and stream an analysis:
// kavo2 where the page has the isolation headers, kavo1 where it has not.
// A wrong base names the address it tried and what came back. Vite runs as
// its build with its preview server and as its dev server; webpack's output
// is served by web/serve.mjs. The bundlers come from this folder's
// package-lock.json (npm ci).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { build, createServer, createLogger, preview } from "vite";
import webpack from "webpack";
import { launch, serveFolder, webBuild, withPage } from "../browser.mjs";
import { engineName } from "../uci.mjs";
import { packEngine } from "../../package.mjs";
import webpackConfig from "./webpack/webpack.config.js";

const here = fileURLToPath(new URL(".", import.meta.url));
const scratch = mkdtempSync(join(tmpdir(), "kavo-bundlers-"));
let browser;

before(async () => {
  const packed = packEngine(webBuild, process.env.KAVO_WEB_CMAKE, join(scratch, "package"));
  execFileSync("npm", ["install", "--no-save", "--offline", "--no-audit", "--no-fund", "--silent", packed], {
    cwd: here,
  });
  browser = await launch();
});
after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// The page of url, its document given without the two isolation headers.
async function withoutIsolation(page, server) {
  await page.route(server.url, async (route) => {
    const response = await route.fetch();
    const headers = { ...response.headers() };
    delete headers["cross-origin-opener-policy"];
    delete headers["cross-origin-embedder-policy"];
    await route.fulfill({ response, headers });
  });
}

// The app served at url: kavo2 in the isolated page, kavo1 in one without
// the headers, each answering uci and streaming an analysis; and a base
// where no engine is, named with what the server answered there.
async function checkApp(url, wrong) {
  const server = { url };
  const analyse = async (page, name, options) => {
    await page.waitForFunction(() => window.kavoApp, null, { timeout: 60000 });
    return page.evaluate(
      async ({ name, options }) => ({
        isolated: globalThis.crossOriginIsolated,
        names: window.kavoApp.engineNames(),
        result: await window.kavoApp.analyse(name, options),
      }),
      { name, options },
    );
  };
  const isolated = await withPage(browser.context, { server }, ({ page, faults }) =>
    analyse(page, "kavo2").then((seen) => ({ ...seen, faults })),
  );
  assert.deepEqual(isolated.faults, []);
  assert.equal(isolated.isolated, true);
  assert.deepEqual(isolated.names, ["kavo1", "kavo2"]);
  const plain = await withPage(browser.context, { server, prepare: withoutIsolation }, async ({ page, faults }) => {
    const kavo1 = await analyse(page, "kavo1");
    const missing = await analyse(page, "kavo1", { base: "/missing/" });
    return { ...kavo1, missing: missing.result, faults };
  });
  assert.deepEqual(plain.faults, []);
  assert.equal(plain.isolated, false);
  assert.deepEqual(plain.names, ["kavo1"]);
  for (const { result } of [isolated, plain]) {
    assert.equal(result.id, `id name ${engineName}`);
    assert.equal(result.uciok, true);
    assert.ok(result.info >= 8, `${result.info} info lines`);
    assert.match(result.best, /^bestmove [a-h][1-8][a-h][1-8]/);
  }
  assert.match(plain.missing.failed, new RegExp(`^kavo1 failed: its script ${url}missing/kavo1\\.js ${wrong}`));
}

// Vite's warnings, kept by the logger it is given.
function viteLogger(warnings) {
  const logger = createLogger("warn");
  logger.warn = (text) => warnings.push(text);
  logger.warnOnce = (text) => warnings.push(text);
  return logger;
}

const viteRoot = join(here, "vite");
const viteOut = join(scratch, "vite");
const port = { port: 0, host: "127.0.0.1", strictPort: true };

test("Vite: the build emits each engine's files, and its preview server runs both engines", async () => {
  const warnings = [];
  await build({ root: viteRoot, build: { outDir: viteOut, emptyOutDir: true }, customLogger: viteLogger(warnings) });
  assert.deepEqual(warnings, []);
  const assets = readdirSync(join(viteOut, "assets"));
  for (const file of [/^kavo1-.*\.js$/, /^kavo1-.*\.wasm$/, /^kavo2-.*\.js$/, /^kavo2-.*\.wasm$/])
    assert.ok(
      assets.some((name) => file.test(name)),
      `${file} among ${assets}`,
    );
  for (const name of assets.filter((name) => name.startsWith("index-")))
    assert.doesNotMatch(readFileSync(join(viteOut, "assets", name), "utf8"), /node:/);
  const server = await preview({ root: viteRoot, build: { outDir: viteOut }, preview: port, logLevel: "error" });
  try {
    await checkApp(server.resolvedUrls.local[0], "answered an HTML page \\(text/html[^)]*\\), not the script$");
  } finally {
    await server.close();
  }
});

test("Vite: its dev server runs both engines from the installed package", async () => {
  // its dependency cache kept apart and made afresh: the package is new
  const server = await createServer({
    root: viteRoot,
    cacheDir: join(scratch, "vite-cache"),
    optimizeDeps: { force: true },
    server: port,
    logLevel: "error",
    clearScreen: false,
  });
  await server.listen();
  try {
    await checkApp(server.resolvedUrls.local[0], "answered an HTML page \\(text/html[^)]*\\), not the script$");
  } finally {
    await server.close();
  }
});

test("webpack: the bundle's assets are each engine's files, served with and without the headers", async () => {
  const out = join(scratch, "webpack");
  const stats = await new Promise((resolve, reject) =>
    webpack({ ...webpackConfig, output: { ...webpackConfig.output, path: out } }, (error, stats) =>
      error ? reject(error) : resolve(stats),
    ),
  );
  const info = stats.toJson({ all: false, errors: true, warnings: true, assets: true });
  assert.deepEqual(info.errors, []);
  assert.deepEqual(info.warnings, []);
  // the .wasm files as they are, the three scripts (which webpack minifies)
  const sizes = info.assets.map((asset) => asset.size);
  for (const file of ["kavo1.wasm", "kavo2.wasm"])
    assert.ok(sizes.includes(readFileSync(join(webBuild, file)).length), `${file} among ${sizes}`);
  assert.equal(info.assets.filter((asset) => /^[0-9a-f]+\.js$/.test(asset.name)).length, 3);
  copyFileSync(join(here, "webpack", "index.html"), join(out, "index.html"));
  const server = await serveFolder(out);
  try {
    await checkApp(server.url, "answered 404 Not Found$");
  } finally {
    server.close();
  }
});
