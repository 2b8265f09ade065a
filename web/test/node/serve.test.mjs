// The page server under the faults of a real session: downloads broken off
// after their first bytes and more files asked for at once than it may
// open (under a low descriptor limit), clients that trickle their requests
// or hold connections idle, a request for a foreign host (by its Host, two
// Hosts or an absolute-form target), and a port already in use; and its
// compression.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { request } from "node:http";
import { connect, createServer } from "node:net";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { webBuild } from "../browser.mjs";

const serveScript = join(webBuild, "..", "web", "serve.mjs");

// serve.mjs on a free port under a descriptor limit; resolves to its port.
function startServer(limit) {
  const child = spawn(
    "sh",
    ["-c", `ulimit -n ${limit} && exec "$0" "$@"`, process.execPath, serveScript, webBuild, "--port", "0"],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  let errors = "";
  child.stderr.on("data", (chunk) => (errors += chunk));
  const port = new Promise((resolve, reject) => {
    child.stdout.on("data", (chunk) => {
      const found = String(chunk).match(/127\.0\.0\.1:(\d+)/);
      if (found) resolve(Number(found[1]));
    });
    child.on("exit", (code) => reject(new Error(`serve.mjs ended (${code}): ${errors}`)));
  });
  return { child, port, errors: () => errors };
}

// A GET: resolves to the status, the length of the body, the body and the
// headers. options: more headers, the local address to send from, a time
// to wait for the answer.
function get(port, path, host = `127.0.0.1:${port}`, { headers = {}, from, timeout = 30000 } = {}) {
  return new Promise((resolve, reject) => {
    const req = request({ port, path, headers: { host, ...headers }, agent: false, localAddress: from }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => {
        const body = Buffer.concat(chunks);
        resolve({ status: response.statusCode, length: body.length, body, headers: response.headers });
      });
    });
    req.setTimeout(timeout, () => req.destroy(new Error(`no answer to ${path} within ${timeout} ms`)));
    req.on("error", reject);
    req.end();
  });
}

// A request written as it stands (a raw request line and headers); resolves
// to the first line of the answer.
function raw(port, text) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, "127.0.0.1", () => socket.write(text));
    let answer = "";
    socket.on("data", (chunk) => {
      answer += chunk;
      if (answer.includes("\r\n")) {
        socket.destroy();
        resolve(answer.split("\r\n")[0]);
      }
    });
    socket.on("error", reject);
  });
}

// A download of path broken off once its first bytes came.
function brokenOff(port, path) {
  return new Promise((resolve) => {
    const socket = connect(port, "127.0.0.1", () =>
      socket.write(`GET ${path} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`),
    );
    socket.once("data", () => socket.destroy());
    socket.on("close", resolve);
    socket.on("error", () => {});
  });
}

let server;
before(() => {
  server = startServer(40);
});
after(() => server.child.kill());

test("downloads broken off early leave no file open: the next request is served", async () => {
  const port = await server.port;
  for (let round = 0; round < 5; round++)
    await Promise.all(Array.from({ length: 12 }, () => brokenOff(port, "/kavo2.wasm")));
  const wasm = await get(port, "/kavo2.wasm");
  assert.equal(wasm.status, 200);
  assert.ok(wasm.length > 100000);
  assert.equal(server.child.exitCode, null);
});

test("more files at once than the limit allows: each is served or answered 500, and the server goes on", async () => {
  const port = await server.port;
  // held open without reading: each keeps its socket and its file
  const held = [];
  // from three addresses, as many clients would (one may hold only 16)
  const statuses = await Promise.all(
    Array.from(
      { length: 30 },
      (_, at) =>
        new Promise((resolve) => {
          const socket = connect({ port, host: "127.0.0.1", localAddress: `127.0.0.${1 + (at % 3)}` }, () =>
            socket.write(`GET /kavo2.wasm HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`),
          );
          held.push(socket);
          socket.once("data", (chunk) => {
            socket.pause();
            resolve(Number(String(chunk).match(/^HTTP\/1\.1 (\d+)/)?.[1]));
          });
          socket.on("error", () => resolve("reset"));
          socket.on("close", () => resolve("closed"));
        }),
    ),
  );
  for (const socket of held) socket.destroy();
  assert.ok(statuses.includes(500), `statuses: ${statuses}`);
  for (const status of statuses) assert.ok([200, 500, "reset", "closed"].includes(status), `status ${status}`);
  assert.match(server.errors(), /^serve\.mjs: EMFILE/m);
  await new Promise((resolve) => setTimeout(resolve, 100));
  assert.equal((await get(port, "/index.html")).status, 200);
  assert.equal(server.child.exitCode, null);
});

test("only the loopback address's names are answered", async () => {
  const port = await server.port;
  for (const [host, status] of [
    [`127.0.0.1:${port}`, 200],
    [`localhost:${port}`, 200],
    ["localhost", 200],
    [`[::1]:${port}`, 200],
    [`attacker.example:${port}`, 403],
    ["127.0.0.1.example", 403],
  ])
    assert.equal((await get(port, "/index.html", host)).status, status, `Host ${host}`);
  for (const [request, status] of [
    // no Host: HTTP/1.1 requires one, HTTP/1.0 names no loopback host
    ["GET /index.html HTTP/1.1\r\n\r\n", 400],
    ["GET /index.html HTTP/1.0\r\n\r\n", 403],
    // two, in either order
    [`GET /index.html HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nHost: evil.example\r\n\r\n`, 400],
    [`GET /index.html HTTP/1.1\r\nHost: evil.example\r\nHost: 127.0.0.1:${port}\r\n\r\n`, 400],
    // an absolute-form target's authority counts over Host
    [`GET http://evil.example/index.html HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`, 403],
    [`GET http://127.0.0.1:${port}/index.html HTTP/1.1\r\nHost: evil.example\r\n\r\n`, 200],
    [`GET https://127.0.0.1:${port}/index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`, 403],
  ])
    assert.equal(
      await raw(port, request),
      `HTTP/1.1 ${status} ${status === 200 ? "OK" : status === 400 ? "Bad Request" : "Forbidden"}`,
      request,
    );
});

test("trickling and idle clients are let go within seconds, and cannot lock out another client", async () => {
  const port = await server.port;
  // 30 connections of one client (the descriptor limit is 40): 24 that
  // trickle their headers a byte at a time, 6 that send nothing
  const closed = [];
  const sockets = Array.from({ length: 30 }, (_, at) => {
    const socket = connect(port, "127.0.0.1");
    const opened = performance.now();
    let timer;
    if (at < 24) {
      const text = `GET /index.html HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nX-Slow: ${"x".repeat(200)}`;
      let sent = 0;
      timer = setInterval(() => socket.write(text[sent++ % text.length]), 200);
    }
    socket.on("error", () => {});
    socket.on("close", () => {
      clearInterval(timer);
      closed.push(performance.now() - opened);
    });
    return socket;
  });
  await new Promise((resolve) => setTimeout(resolve, 500));
  // another client is answered meanwhile
  assert.equal((await get(port, "/index.html", undefined, { from: "127.0.0.2", timeout: 10000 })).status, 200);
  // the server closes each of them (after 5 s, give or take its check once
  // a second), the ones beyond 16 at once
  await new Promise((resolve, reject) => {
    const deadline = setTimeout(() => reject(new Error(`${closed.length} of 30 closed`)), 60000);
    const check = setInterval(() => {
      if (closed.length < 30) return;
      clearInterval(check);
      clearTimeout(deadline);
      resolve();
    }, 100);
  });
  for (const socket of sockets) socket.destroy();
  assert.ok(closed.filter((ms) => ms < 1000).length >= 14, `closed after ${closed.map(Math.round)} ms`);
  assert.ok(Math.max(...closed) < 30000, `closed after ${closed.map(Math.round)} ms`);
  assert.equal((await get(port, "/index.html")).status, 200);
});

test("text and WebAssembly are sent compressed as the client accepts, with Vary, and the headers stay", async () => {
  const port = await server.port;
  for (const [file, type] of [
    ["index.html", "text/html; charset=utf-8"],
    ["kavo1.js", "text/javascript; charset=utf-8"],
    ["kavo1.wasm", "application/wasm"],
  ]) {
    const bytes = readFileSync(join(webBuild, file));
    for (const [accept, encoding, decode] of [
      ["gzip, deflate, br, zstd", "br", brotliDecompressSync],
      ["gzip", "gzip", gunzipSync],
      ["br;q=0, gzip;q=0.5", "gzip", gunzipSync],
      ["*", "br", brotliDecompressSync],
      ["identity", undefined, (body) => body],
      [undefined, undefined, (body) => body],
    ]) {
      const reply = await get(port, `/${file}`, undefined, { headers: accept ? { "accept-encoding": accept } : {} });
      const what = `${file}, Accept-Encoding ${accept}`;
      assert.equal(reply.status, 200, what);
      assert.equal(reply.headers["content-encoding"], encoding, what);
      assert.equal(reply.headers["content-type"], type, what);
      assert.equal(reply.headers.vary, "Accept-Encoding", what);
      assert.equal(reply.headers["cross-origin-embedder-policy"], "require-corp", what);
      assert.ok(decode(reply.body).equals(bytes), what);
      if (encoding) assert.ok(reply.length < bytes.length / 2, `${what}: ${reply.length} of ${bytes.length} bytes`);
    }
  }
  // an image is sent as it is
  const icon = await get(port, "/icon-192.png", undefined, { headers: { "accept-encoding": "br" } });
  assert.equal(icon.headers["content-encoding"], undefined);
  assert.equal(icon.headers.vary, undefined);
});

test("a port in use is said in one line naming WEB_PORT", async () => {
  const taken = createServer();
  await new Promise((resolve) => taken.listen(0, "127.0.0.1", resolve));
  const port = taken.address().port;
  const child = spawn(process.execPath, [serveScript, webBuild, "--port", String(port)], {
    stdio: ["ignore", "pipe", "pipe"],
  });
  let errors = "";
  child.stderr.on("data", (chunk) => (errors += chunk));
  const code = await new Promise((resolve) => child.on("exit", resolve));
  taken.close();
  assert.equal(code, 1);
  assert.equal(errors, `serve.mjs: port ${port} is in use: choose another, as make web-serve WEB_PORT=${port + 1}\n`);
});
