// Headless Chromium for the page's tests and the speed figures: the
// system's chromium (or $CHROMIUM), driven by playwright-core, and the
// project's serve script on a free loopback port.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = dirname(fileURLToPath(import.meta.url));
export const webBuild = process.env.KAVO_WEB ?? join(here, "..", "..", "build-web");

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no chromium found: install it or set CHROMIUM");
}

// The serve script on port 0 (any free port) for the build; resolves to its
// address.
export function serve(...flags) {
  return serveFolder(webBuild, ...flags);
}

// The serve script for another folder.
export async function serveFolder(folder, ...flags) {
  const child = spawn(process.execPath, [join(here, "..", "serve.mjs"), folder, "--port", "0", ...flags], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const url = await new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (chunk) => {
      text += chunk;
      const found = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) resolve(found[0]);
    });
    child.on("exit", (code) => reject(new Error(`serve.mjs ended (${code})`)));
  });
  return { url, close: () => child.kill() };
}

// Chromium with a fresh profile; it must make no connection of its own to
// the closed network.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), "kavo-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    viewport: { width: 1280, height: 900 },
    args: [
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Runs body({ page, server, faults, errors }) in a fresh page of context
// (launch()'s), and closes the page afterwards whatever happens. The page
// opens path of server, which is a running server's {url}, or else one
// started here with the serve flags and closed with the page; prepare(page,
// server) runs before it opens (to route requests, say). faults collects the
// page's uncaught errors and any request to another origin, errors its
// console's errors.
export async function withPage(context, { server, serve: flags = [], path = "", prepare } = {}, body) {
  const own = server ? null : await serve(...flags);
  const served = server ?? own;
  const page = await context.newPage();
  const faults = [];
  const errors = [];
  page.on("pageerror", (error) => faults.push(`page error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(served.url) && !url.startsWith("blob:") && !url.startsWith("data:"))
      faults.push(`request to ${url}`);
  });
  try {
    await prepare?.(page, served);
    await page.goto(served.url + path);
    return await body({ page, server: served, faults, errors });
  } finally {
    await page.close();
    own?.close();
  }
}
