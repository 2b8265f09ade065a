// Game reviews timed in the browser, for web/review-bench.mjs: each game
// reviewed with each engine at each budget, every position from a new
// game. window.reviewBench(config) resolves to the figures:
//   config: {games: [{name, startFen, moves (coordinates)}], engines,
//            budgets, options ([name, value] pairs for the engine)}
//   figures: [{engine, budget, game, positions, searched, seconds,
//              judgements: [none | inaccuracy | mistake | blunder]}]
import { engineNames, startEngine } from "./kavo.mjs";
import { reviewLine } from "./review-line.js";
import { reviewMoves } from "./review-result.js";
import { startReview } from "./review-run.js";

const out = document.getElementById("out");

async function reviewOnce(engine, line, budget, options) {
  const started = performance.now();
  const { status, error, record } = await startReview({ line, engine: () => engine, budget, options }).done;
  const seconds = (performance.now() - started) / 1000;
  if (status !== "done") throw new Error(`review ${status}: ${error}`);
  const judgements = reviewMoves(line, record.results).map((m) => m.judgement);
  return {
    positions: line.positions.length,
    searched: line.positions.filter((p) => !p.end).length,
    seconds,
    judgements,
  };
}

window.reviewBench = async ({ games, engines, budgets, options = [] }) => {
  const figures = [];
  for (const name of engines.filter((e) => engineNames().includes(e))) {
    const engine = await startEngine(name);
    try {
      for (const budget of budgets)
        for (const game of games) {
          const line = reviewLine(game.startFen, game.moves);
          figures.push({ engine: name, budget, game: game.name, ...(await reviewOnce(engine, line, budget, options)) });
          out.textContent = `${name} at ${budget} nodes: ${figures.length} reviews done`;
        }
    } finally {
      engine.terminate();
    }
  }
  out.textContent = JSON.stringify(figures, null, 1);
  return figures;
};
out.textContent = "ready";
window.reviewBenchReady = true;
