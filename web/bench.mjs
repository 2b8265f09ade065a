// Nodes per second of the WebAssembly engines beside the native ones,
// measured in one run: "kavo-tool bench" native, under node and in
// Chromium; kavo1 (native and in Chromium) and kavo2 (in Chromium) through
// UCI, searching the same positions to a fixed depth from a new game each.
// Each round runs every figure once; the medians over the rounds and their
// ratios to the native figure are printed.
//
//   node web/bench.mjs [web build] [native build] [--rounds R] [--depth D]
import { execFileSync } from "node:child_process";
import { join, resolve } from "node:path";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args.splice(at, 2)[1]) : fallback;
};
const rounds = option("--rounds", 3);
const depth = option("--depth", 10);
process.env.KAVO_WEB = resolve(args[0] ?? "build-web");
process.env.KAVO_NATIVE = resolve(args[1] ?? "build");
const { launch, serve, webBuild } = await import("./test/browser.mjs");
const { NativeSession, nativeBuild } = await import("./test/uci.mjs");

const positions = [
  "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
  "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
  "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
  "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
  "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
  "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
  "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
  "8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1",
];

function toolNps(command, ...rest) {
  const output = execFileSync(command, [...rest, "bench"], { encoding: "utf8" });
  return Number(output.match(/^nps (\d+)$/m)[1]);
}

async function nativeUci() {
  const engine = NativeSession.start("kavo1");
  await engine.ask("isready", "readyok");
  let nodes = 0;
  let time = 0;
  for (const fen of positions) {
    engine.send("ucinewgame");
    engine.send(`position fen ${fen}`);
    const from = engine.lines.length;
    await engine.ask(`go depth ${depth}`, "bestmove", 120000);
    const last = engine.lines
      .slice(from)
      .filter((l) => / nodes \d+/.test(l) && / time \d+/.test(l))
      .at(-1);
    nodes += Number(last.match(/ nodes (\d+)/)[1]);
    time += Number(last.match(/ time (\d+)/)[1]);
  }
  engine.close();
  return Math.round((nodes * 1000) / time);
}

async function chromium() {
  const server = await serve();
  const browser = await launch();
  try {
    const page = await browser.context.newPage();
    const query = new URLSearchParams({ depth: String(depth), positions: JSON.stringify(positions) });
    await page.goto(`${server.url}bench.html?${query}`);
    await page.waitForFunction(() => globalThis.kavoBench, null, { timeout: 600000, polling: 500 });
    return await page.evaluate(() => globalThis.kavoBench);
  } finally {
    await browser.close();
    server.close();
  }
}

const figures = {};
const add = (name, value) => (figures[name] ??= []).push(value);
for (let round = 1; round <= rounds; round++) {
  const native = toolNps(join(nativeBuild, "kavo-tool"));
  add("kavo-tool bench, native", native);
  add("kavo-tool bench, node", toolNps(process.execPath, join(webBuild, "kavo-tool.js")));
  const page = await chromium();
  add("kavo-tool bench, Chromium", page.tool.nps);
  add(`kavo1 depth ${depth}, native`, await nativeUci());
  add(`kavo1 depth ${depth}, Chromium`, page.kavo1.nps);
  if (page.kavo2) add(`kavo2 depth ${depth}, Chromium (${page.kavo2.threads} threads)`, page.kavo2.nps);
  console.error(`round ${round} of ${rounds} done`);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const toolNative = median(figures["kavo-tool bench, native"]);
const uciNative = median(figures[`kavo1 depth ${depth}, native`]);
for (const [name, values] of Object.entries(figures)) {
  const base = name.startsWith("kavo-tool") ? toolNative : uciNative;
  const value = median(values);
  console.log(`${name.padEnd(40)} ${String(value).padStart(9)} nps  ${(value / base).toFixed(2)} x native`);
}
