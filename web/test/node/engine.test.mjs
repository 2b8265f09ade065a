// The WebAssembly engines under node, through the JavaScript interface,
// against the native kavo1 and the README's bench signature.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { webBuild } from "../browser.mjs";
import { NativeSession, WasmSession, engineName, timeless } from "../uci.mjs";

const root = join(webBuild, "..");

test("the wasm kavo-tool bench gives the README's signature", () => {
  const signature = execFileSync(join(root, "tools", "bench-signature"), { encoding: "utf8" }).trim();
  const output = execFileSync(process.execPath, [join(webBuild, "kavo-tool.js"), "bench"], { encoding: "utf8" });
  assert.match(output, new RegExp(`^nodes ${signature}$`, "m"));
});

describe("kavo1 through the interface", () => {
  let engine;
  before(async () => {
    engine = await WasmSession.start("kavo1");
  });
  after(() => engine.close());

  test("banner, identity and the sixteen options are the native ones, line for line", async () => {
    const native = NativeSession.start("kavo1");
    await native.ask("uci", "uciok");
    native.close();
    await engine.ask("uci", "uciok");
    assert.deepEqual(engine.lines, native.lines);
    assert.equal(engine.lines.filter((l) => l.startsWith("option name ")).length, 16);
    assert.ok(engine.lines.includes(`id name ${engineName}`));
  });

  test("isready is answered during go infinite, and stop ends it", async () => {
    await engine.ask("isready", "readyok");
    engine.send("position startpos");
    await engine.ask("go infinite", "info multipv");
    await engine.ask("isready", "readyok", 5000);
    const best = await engine.ask("stop", "bestmove", 5000);
    assert.match(best.line, /^bestmove [a-h][1-8][a-h][1-8]/);
  });

  test("ponderhit turns a ponder search into a timed one, which ends", async () => {
    engine.send("position startpos moves e2e4");
    const early = engine.next("bestmove", 1500).then(
      () => "early",
      () => "held",
    );
    engine.send("go ponder wtime 2000 btime 2000");
    assert.equal(await early, "held");
    await engine.ask("ponderhit", "bestmove", 10000);
  });

  test("go movetime answers within its time", async () => {
    engine.send("position startpos");
    const start = performance.now();
    const best = await engine.ask("go movetime 500", "bestmove", 10000);
    // the engine may end sooner (its iteration rules), never much later
    const took = best.at - start;
    assert.ok(took < 1500, `took ${took} ms`);
  });

  test("a book put into the file system is played from", async () => {
    // One entry for the initial position (its key in the common book
    // format): a2a3, which the search itself would not choose.
    const entry = new Uint8Array(16);
    const view = new DataView(entry.buffer);
    view.setBigUint64(0, 0x463b96181691fc9cn);
    view.setUint16(8, (1 << 9) | (0 << 6) | (2 << 3) | 0); // from a2 (row 1), to a3 (row 2)
    view.setUint16(10, 1);
    assert.equal(await engine.engine.writeFile("test-book.bin", entry), true);
    engine.send("setoption name BookFile value test-book.bin");
    engine.send("setoption name OwnBook value true");
    engine.send("position startpos");
    assert.equal((await engine.ask("go depth 6", "bestmove")).line.split(" ")[1], "a2a3");
    engine.send("setoption name OwnBook value false");
  });

  test("a Hash beyond the memory is reported and the engine goes on", async () => {
    const failed = engine.errors.length;
    engine.send("setoption name Hash value 4096");
    await engine.ask("isready", "readyok");
    // 4 GB is all that wasm32 addresses: the table falls back, as native
    assert.match(engine.errors.slice(failed).join("\n"), /^trans_alloc\(\): cannot allocate 4096 MB, using \d+ MB$/m);
    engine.send("setoption name Hash value 256");
    engine.send("position startpos");
    await engine.ask("go depth 5", "bestmove");
    assert.equal(engine.errors.length, failed + 1);
  });
});

test("closing the input ends a search with its best move, and the engine with code 0", async () => {
  const engine = await WasmSession.start("kavo1");
  engine.send("position startpos");
  await engine.ask("go infinite", "info multipv");
  const best = engine.next("bestmove", 5000);
  engine.engine.closeInput();
  await best;
  assert.equal(await engine.engine.exited(), 0);
});

describe("the same tree as native kavo1", () => {
  const searches = [
    { position: "startpos" },
    { position: "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" },
    { position: "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1" },
    { position: "fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4" },
    // three lines, held back, then sent before "bestmove" in score order
    { position: "startpos moves h2h3", multipv: 3 },
  ];
  for (const { position, multipv } of searches) {
    test(`go depth 8 from ${position}${multipv ? `, MultiPV ${multipv}` : ""}`, async () => {
      const run = async (session) => {
        await session.ask("isready", "readyok");
        if (multipv) session.send(`setoption name MultiPV value ${multipv}`);
        session.send(`position ${position}`);
        const from = session.lines.length;
        const best = await session.ask("go depth 8", "bestmove", 60000);
        session.close();
        return { best: best.line, info: timeless(session.lines.slice(from)) };
      };
      const native = await run(NativeSession.start("kavo1"));
      const wasm = await run(await WasmSession.start("kavo1"));
      assert.equal(wasm.best, native.best);
      assert.deepEqual(wasm.info, native.info);
    });
  }
});

test("kavo2 searches with two threads", async () => {
  const engine = await WasmSession.start("kavo2");
  try {
    await engine.ask("uci", "uciok");
    assert.ok(engine.lines.includes("                       Threads Used = 2 "));
    await engine.ask("isready", "readyok");
    assert.equal(await engine.engine.threadCount(), 2);
    engine.send("position startpos");
    await engine.ask("go infinite", "info multipv");
    await engine.ask("isready", "readyok", 5000);
    assert.match((await engine.ask("stop", "bestmove", 5000)).line, /^bestmove [a-h][1-8][a-h][1-8]/);
  } finally {
    engine.close();
  }
});
