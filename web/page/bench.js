// Speed in the browser: "kavo-tool bench" in a worker, then kavo1 and kavo2
// searching a set of positions to a fixed depth through the interface. The
// figures land in window.kavoBench (and on the page) for web/bench.mjs.
import { engineNames, startEngine } from "./kavo.mjs";

const out = document.getElementById("out");
const params = new URLSearchParams(location.search);
const depth = Number(params.get("depth") ?? 10);
const positions = JSON.parse(params.get("positions") ?? "[]");

function toolBench() {
  return new Promise((resolve) => {
    const worker = new Worker("tool-worker.js");
    const figures = {};
    worker.onmessage = (event) => {
      if (event.data === null) {
        worker.terminate();
        resolve(figures);
        return;
      }
      const [key, value] = String(event.data).split(" ");
      if (key === "nodes" || key === "nps") figures[key] = Number(value);
    };
  });
}

// Each position searched from a new game; nodes and time as the engine
// reports them in its last line of each search.
async function engineBench(name) {
  const engine = await startEngine(name);
  let resolveLine = null;
  let last = {};
  engine.addMessageListener((line) => {
    const words = line.split(" ");
    if (words[0] === "info") {
      const nodes = words.indexOf("nodes");
      const time = words.indexOf("time");
      if (nodes > 0 && time > 0) last = { nodes: Number(words[nodes + 1]), time: Number(words[time + 1]) };
    }
    if (resolveLine && (words[0] === "bestmove" || words[0] === "readyok")) resolveLine(line);
  });
  const answer = (line) =>
    new Promise((resolve) => {
      resolveLine = resolve;
      engine.postMessage(line);
    });
  await answer("isready");
  let nodes = 0;
  let time = 0;
  for (const fen of positions) {
    engine.postMessage("ucinewgame");
    engine.postMessage(`position fen ${fen}`);
    await answer(`go depth ${depth}`);
    nodes += last.nodes;
    time += last.time;
  }
  const threads = await engine.threadCount();
  engine.terminate();
  return { nodes, time, nps: Math.round((nodes * 1000) / time), threads };
}

const result = { tool: await toolBench() };
for (const name of engineNames()) result[name] = await engineBench(name);
window.kavoBench = result;
out.textContent = JSON.stringify(result, null, 2);
