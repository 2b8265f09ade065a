// Deep searches in both wasm engines, each of which must end with a move:
// the middlegame whose search once overran kavo1's suspension buffer after
// depth 11, a handful of middlegames searched for a few seconds, and a
// search driven far up the tree by a long line of checks. kavo1 and kavo2
// search side by side.
import assert from "node:assert/strict";
import { test } from "node:test";
import { deepLine } from "../deep-line.mjs";
import { WasmSession } from "../uci.mjs";

// Resolves to the best move line and the greatest seldepth of the search.
async function search(name, position, go, timeout) {
  const engine = await WasmSession.start(name);
  let ended = null;
  engine.engine.addEndListener((error) => (ended = error));
  try {
    engine.send(`position ${position}`);
    const from = engine.lines.length;
    const best = await engine.ask(go, "bestmove", timeout).catch((error) => {
      throw ended ?? error;
    });
    const seldepth = Math.max(
      ...engine.lines.slice(from).map((line) => Number(line.match(/ seldepth (\d+)/)?.[1] ?? 0)),
    );
    return { best: best.line, seldepth };
  } finally {
    engine.close();
  }
}

const bothEngines = (position, go, timeout) =>
  Promise.all(["kavo1", "kavo2"].map((name) => search(name, position, go, timeout)));

test("the middlegame that overran kavo1's buffer: go depth 14 ends with a move in both engines", async () => {
  const position =
    "fen r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1 " +
    "moves h2h4 c5e3 d2c1 e3c1 f3g1 c1b2 e1e2 e6c4";
  for (const { best, seldepth } of await bothEngines(position, "go depth 14", 240000)) {
    assert.match(best, /^bestmove [a-h][1-8][a-h][1-8]/);
    assert.ok(seldepth >= 40, `seldepth ${seldepth}`);
  }
});

test("middlegames searched for two seconds each end with a move in both engines", async () => {
  const middlegames = [
    "fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9",
    "fen r2q1rk1/1b2bppp/p2ppn2/1p6/3NPP2/2N1B3/PPPQ2PP/2KR1B1R w - - 0 12",
    "fen r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
    "fen 2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 12",
  ];
  for (const position of middlegames)
    for (const { best } of await bothEngines(position, "go movetime 2000", 20000))
      assert.match(best, /^bestmove [a-h][1-8][a-h][1-8]/);
});

test(`the line of checks climbs to height ${deepLine.seldepth} and both engines end with a move`, async () => {
  const [one, two] = await bothEngines(deepLine.position, deepLine.go, 60000);
  for (const { best } of [one, two]) assert.match(best, /^bestmove [a-h][1-8][a-h][1-8]/);
  assert.ok(one.seldepth >= deepLine.seldepth, `kavo1 seldepth ${one.seldepth}`);
});
