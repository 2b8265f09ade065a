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

// The serve script on port 0 (any free port); resolves to its address.
export async function serve(...flags) {
  const child = spawn(process.execPath, [join(here, "..", "serve.mjs"), webBuild, "--port", "0", ...flags], {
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
