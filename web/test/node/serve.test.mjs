// The page server under the faults of a real session: downloads broken off
// after their first bytes and more files asked for at once than it may
// open (under a low descriptor limit), a request for a foreign Host, and a
// port already in use.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { request } from "node:http";
import { connect, createServer } from "node:net";
import { join } from "node:path";
import { after, before, test } from "node:test";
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

// A GET: resolves to the status and the length of the body.
function get(port, path, host = `127.0.0.1:${port}`) {
  return new Promise((resolve, reject) => {
    const req = request({ port, path, headers: { host }, agent: false }, (response) => {
      let length = 0;
      response.on("data", (chunk) => (length += chunk.length));
      response.on("end", () => resolve({ status: response.statusCode, length }));
    });
    req.on("error", reject);
    req.end();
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
  const statuses = await Promise.all(
    Array.from(
      { length: 30 },
      () =>
        new Promise((resolve) => {
          const socket = connect(port, "127.0.0.1", () =>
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
  // and a request that names no Host
  const reply = await new Promise((resolve) => {
    const socket = connect(port, "127.0.0.1", () => socket.write("GET /index.html HTTP/1.0\r\n\r\n"));
    socket.once("data", (chunk) => {
      socket.destroy();
      resolve(String(chunk));
    });
  });
  assert.match(reply, /^HTTP\/1\.1 403 /);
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
