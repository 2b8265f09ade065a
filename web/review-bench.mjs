// Game reviews timed in headless Chromium: the Opera game and the Immortal
// game of web/test/page/games.pgn (80 positions together, as many as a
// 40-move game) reviewed by kavo2 and kavo1 at each budget and at four
// times it. Prints for each budget measured the seconds per game (the
// median of the rounds), positions searched per second, the time of 80
// positions, and, where four times the budget was measured too, the share
// of moves judged the same (none, inaccuracy, mistake, blunder) as there
// (every round's review against every round's). The goal:
// 80 positions in under 30 s with kavo2 on two cores (run it pinned:
// make web-review-bench), agreeing on at least 90 % of the moves.
//
//   node web/review-bench.mjs [web build] [--budgets 200000,400000] [--rounds R] [--hash MB]
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { parsePgn, startingPosition } from "chessops/pgn";
import { makeFen } from "chessops/fen";
import { parseSan } from "chessops/san";
import { makeUci } from "chessops/util";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
};
const { DefaultBudget } = await import("./page/review-run.js");
const budgets = option("--budgets", String(DefaultBudget)).split(",").map(Number);
const rounds = Number(option("--rounds", 1));
const hash = option("--hash", null);
process.env.KAVO_WEB = resolve(args[0] ?? "build-web");
const { launch, serve } = await import("./test/browser.mjs");

// The games as first positions and coordinate moves.
const games = parsePgn(readFileSync(new URL("test/page/games.pgn", import.meta.url), "utf8"))
  .slice(0, 2)
  .map((game, index) => {
    const pos = startingPosition(game.headers).unwrap();
    const startFen = makeFen(pos.toSetup());
    const moves = [...game.moves.mainline()].map(({ san }) => {
      const move = parseSan(pos, san);
      pos.play(move);
      return makeUci(move);
    });
    return { name: ["Opera", "Immortal"][index], startFen, moves };
  });

async function measure() {
  const server = await serve();
  const browser = await launch();
  try {
    const page = await browser.context.newPage();
    await page.goto(`${server.url}review-bench.html`);
    await page.waitForFunction(() => globalThis.reviewBenchReady);
    const isolated = await page.evaluate(() => globalThis.crossOriginIsolated);
    if (!isolated) console.error("the page is not cross-origin isolated: kavo1 only");
    const config = {
      games,
      engines: ["kavo2", "kavo1"],
      budgets: [...new Set(budgets.flatMap((b) => [b, 4 * b]))],
      options: hash ? [["Hash", hash]] : [],
    };
    return await page.evaluate((c) => globalThis.reviewBench(c), config);
  } finally {
    await browser.close();
    server.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const all = [];
for (let round = 1; round <= rounds; round++) {
  all.push(...(await measure()));
  console.error(`round ${round} of ${rounds} done`);
}

const pick = (engine, budget, game) => all.filter((f) => f.engine === engine && f.budget === budget && f.game === game);
const measured = [...new Set(all.map((f) => f.budget))].sort((a, b) => a - b);
for (const engine of ["kavo2", "kavo1"]) {
  for (const budget of measured) {
    if (!pick(engine, budget, games[0].name).length) continue;
    let positions = 0;
    let seconds = 0;
    const words = [];
    for (const { name } of games) {
      const runs = pick(engine, budget, name);
      const s = median(runs.map((r) => r.seconds));
      positions += runs[0].searched;
      seconds += s;
      words.push(`${name} ${s.toFixed(1)} s (${(runs[0].searched / s).toFixed(1)} positions/s)`);
    }
    // agreement: every run at the budget against every run at four times it
    let same = 0;
    let moves = 0;
    for (const { name } of games)
      for (const low of pick(engine, budget, name))
        for (const high of pick(engine, 4 * budget, name)) {
          moves += low.judgements.length;
          same += low.judgements.filter((j, i) => j === high.judgements[i]).length;
        }
    const per80 = (seconds * 80) / positions;
    const agreement = moves
      ? `; judged as at ${4 * budget}: ${((100 * same) / moves).toFixed(1)} % of ${moves / rounds ** 2} moves`
      : "";
    console.log(
      `${engine} ${String(budget).padStart(8)} nodes: ${words.join(", ")}; 80 positions ${per80.toFixed(1)} s${agreement}`,
    );
  }
}
