// Serves the built page on the loopback address, with the headers that make
// it cross-origin isolated (kavo2 needs SharedArrayBuffer). Only files
// inside the served folder are answered; any other path gets a 404. Only
// requests that name the loopback address as their Host are answered (a
// page elsewhere cannot reach the server through a name of its own that
// resolves here); others get a 403.
//
//   node web/serve.mjs [folder] [--port N] [--no-isolation]
import { createServer } from "node:http";
import { createReadStream, realpathSync, statSync } from "node:fs";
import { extname, resolve, sep } from "node:path";

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : undefined;
};
const flag = (name) => {
  const at = args.indexOf(name);
  if (at >= 0) args.splice(at, 1);
  return at >= 0;
};
const port = Number(option("--port") ?? process.env.PORT ?? 8370);
const isolated = !flag("--no-isolation");
const root = realpathSync(resolve(args[0] ?? "build-web"));

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".json": "application/json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".bin": "application/octet-stream",
};

// The file a request names, or null when it names none inside the root: the
// path is decoded, resolved and its real path (links followed) must stay in
// the root.
function fileFor(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, "http://localhost").pathname);
  } catch {
    return null;
  }
  if (path.includes("\0")) return null;
  if (path.endsWith("/")) path += "index.html";
  const wanted = resolve(root, "." + path);
  let real;
  try {
    real = realpathSync(wanted);
  } catch {
    return null;
  }
  if (real !== root && !real.startsWith(root + sep)) return null;
  try {
    if (!statSync(real).isFile()) return null;
  } catch {
    return null;
  }
  return real;
}

// The Host names of the loopback address, with any port.
function loopbackHost(host) {
  const name = /^(\[[^\]]*\]|[^:]*)(:\d+)?$/.exec(host ?? "")?.[1].toLowerCase();
  return name === "127.0.0.1" || name === "localhost" || name === "[::1]";
}

// A plain-text answer.
function answer(response, status, text, headers = {}) {
  response.writeHead(status, { ...headers, "Content-Type": "text/plain; charset=utf-8" });
  response.end(text + "\n");
}

// The file's bytes, once it is open; a file that cannot be opened or read
// is answered 500, and a response closed early (a download broken off)
// closes the file.
function send(response, file, headers, head) {
  const stream = createReadStream(file);
  response.on("close", () => stream.destroy());
  stream.once("open", () => {
    response.writeHead(200, headers);
    if (head) response.end();
    else stream.pipe(response);
  });
  stream.on("error", (error) => {
    console.error(`serve.mjs: ${error.message}`);
    if (!response.headersSent) answer(response, 500, "Cannot read the file");
    else response.destroy();
  });
}

const server = createServer((request, response) => {
  const headers = { "Cache-Control": "no-cache", "X-Content-Type-Options": "nosniff" };
  if (!loopbackHost(request.headers.host)) {
    answer(response, 403, "Forbidden: this server answers only the loopback address's names", headers);
    return;
  }
  if (isolated) {
    headers["Cross-Origin-Opener-Policy"] = "same-origin";
    headers["Cross-Origin-Embedder-Policy"] = "require-corp";
    headers["Cross-Origin-Resource-Policy"] = "same-origin";
  }
  const file = request.method === "GET" || request.method === "HEAD" ? fileFor(root, request.url) : null;
  if (!file) {
    answer(response, 404, "Not found", headers);
    return;
  }
  headers["Content-Type"] = types[extname(file)] ?? "application/octet-stream";
  send(response, file, headers, request.method === "HEAD");
});

server.on("error", (error) => {
  if (error.code !== "EADDRINUSE" && error.code !== "EACCES") throw error;
  const why = error.code === "EADDRINUSE" ? "is in use" : "may not be used";
  console.error(`serve.mjs: port ${port} ${why}: choose another, as make web-serve WEB_PORT=${port + 1}`);
  process.exit(1);
});

server.listen(port, "127.0.0.1", () => {
  const address = server.address();
  console.log(`Kavo Ember: http://127.0.0.1:${address.port}/ (serving ${root}${isolated ? "" : ", not isolated"})`);
});
