// Serves the built page on the loopback address, with the headers that make
// it cross-origin isolated (kavo2 needs SharedArrayBuffer). Only files
// inside the served folder are answered; any other path gets a 404. Only
// requests for the loopback address are answered (a page elsewhere cannot
// reach the server through a name of its own that resolves here): the
// authority of an absolute-form target, else the Host header, must name it,
// or the answer is a 403; two Host headers, or none in HTTP/1.1, get a
// 400. Text and WebAssembly are sent compressed (brotli, else gzip) to a
// client that accepts it. Connections are kept only as long as a browser
// needs them: the request's headers must come within 5 s, an idle
// connection is closed after 5 s, and one client (one address) holds at
// most 16 at once, so that slow clients cannot take every descriptor.
//
//   node web/serve.mjs [folder] [--port N] [--no-isolation]
import { createServer } from "node:http";
import { createReadStream, realpathSync, statSync } from "node:fs";
import { extname, resolve, sep } from "node:path";
import { pipeline } from "node:stream";
import { constants, createBrotliCompress, createGzip } from "node:zlib";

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

// The host a request is for: the authority of an absolute-form target
// (which counts over Host), else its Host header; undefined when it has
// none, null when it has two.
function requestHost(request) {
  if (/^[a-z][a-z0-9+.-]*:/i.test(request.url)) {
    try {
      const target = new URL(request.url);
      return target.protocol === "http:" ? target.host : undefined;
    } catch {
      return undefined;
    }
  }
  const hosts = request.rawHeaders.filter((value, at) => at % 2 === 0 && value.toLowerCase() === "host");
  return hosts.length > 1 ? null : request.headers.host;
}

// The types sent compressed, and the encoding a request accepts: brotli,
// else gzip (with a weight above 0), else none.
const compressible = new Set([".html", ".js", ".mjs", ".css", ".json", ".svg", ".wasm"]);
function encodingFor(request) {
  const weights = new Map();
  for (const part of String(request.headers["accept-encoding"] ?? "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((param) => /^\s*q=([0-9.]+)\s*$/.exec(param)?.[1]).find((value) => value !== undefined);
    if (name) weights.set(name, q === undefined ? 1 : Number(q));
  }
  const accepted = (name) => (weights.get(name) ?? weights.get("*") ?? 0) > 0;
  return accepted("br") ? "br" : accepted("gzip") ? "gzip" : null;
}

// A compressing stream for encoding: brotli at quality 5, which takes a few
// milliseconds for the largest file (kavo2.wasm, 196 KB to 67 KB).
function compressor(encoding, size) {
  if (encoding === "gzip") return createGzip();
  return createBrotliCompress({
    params: { [constants.BROTLI_PARAM_QUALITY]: 5, [constants.BROTLI_PARAM_SIZE_HINT]: size },
  });
}

// A plain-text answer.
function answer(response, status, text, headers = {}) {
  response.writeHead(status, { ...headers, "Content-Type": "text/plain; charset=utf-8" });
  response.end(text + "\n");
}

// The file's bytes, once it is open, compressed when encoding is given; a
// file that cannot be opened or read is answered 500, and a response closed
// early (a download broken off) closes the file.
function send(response, file, headers, head, encoding) {
  const stream = createReadStream(file);
  response.on("close", () => stream.destroy());
  stream.once("open", () => {
    response.writeHead(200, encoding ? { ...headers, "Content-Encoding": encoding } : headers);
    if (head) {
      stream.destroy();
      response.end();
      return;
    }
    const steps = encoding ? [stream, compressor(encoding, statSync(file).size), response] : [stream, response];
    pipeline(...steps, (error) => {
      if (error && !response.destroyed) response.destroy();
    });
  });
  stream.on("error", (error) => {
    console.error(`serve.mjs: ${error.message}`);
    if (!response.headersSent) answer(response, 500, "Cannot read the file");
    else response.destroy();
  });
}

const timeouts = { headersTimeout: 5000, requestTimeout: 10000, connectionsCheckingInterval: 1000 };
const server = createServer(timeouts, (request, response) => {
  const headers = { "Cache-Control": "no-cache", "X-Content-Type-Options": "nosniff" };
  const host = requestHost(request);
  if (host === null) {
    headers.Connection = "close";
    answer(response, 400, "Bad request: two Host headers", headers);
    return;
  }
  if (!loopbackHost(host)) {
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
  const compress = compressible.has(extname(file));
  if (compress) headers.Vary = "Accept-Encoding";
  send(response, file, headers, request.method === "HEAD", compress ? encodingFor(request) : null);
});
server.keepAliveTimeout = 5000;
// a client that stops reading a download gives up its connection
server.timeout = 30000;

// At most 16 connections of one client at once: a browser opens 6 to a
// server; one more is closed at once.
const perClient = 16;
const clients = new Map();
server.on("connection", (socket) => {
  const address = socket.remoteAddress;
  const count = (clients.get(address) ?? 0) + 1;
  if (count > perClient) {
    socket.destroy();
    return;
  }
  clients.set(address, count);
  socket.on("close", () => {
    const left = clients.get(address) - 1;
    if (left > 0) clients.set(address, left);
    else clients.delete(address);
  });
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
