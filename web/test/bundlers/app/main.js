// The app both bundlers build: the package imported as its README says,
// and a function for the test to call in the page, which starts an
// engine, asks "uci" and streams an analysis.
import { engineNames, startEngine } from "kavo-ember";

// Resolves to what the engine said: its name, whether "uciok" came, the
// analysis' info lines and its best move; or {failed} with the end's
// message when the engine ended.
async function analyse(name, { base, depth = 8 } = {}) {
  const engine = await startEngine(name, base === undefined ? {} : { base });
  const lines = [];
  try {
    return await new Promise((resolve) => {
      engine.addEndListener((error) => resolve({ failed: error.message }));
      engine.addMessageListener((line) => {
        lines.push(line);
        if (line === "uciok") {
          engine.postMessage("position startpos moves e2e4");
          engine.postMessage(`go depth ${depth}`);
        } else if (line.startsWith("bestmove")) {
          resolve({
            id: lines.find((l) => l.startsWith("id name ")),
            uciok: lines.includes("uciok"),
            info: lines.filter((l) => l.startsWith("info depth ")).length,
            best: line,
          });
        }
      });
      engine.postMessage("uci");
    });
  } finally {
    engine.terminate();
  }
}

window.kavoApp = { engineNames, analyse };
