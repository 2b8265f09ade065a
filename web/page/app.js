// The page: play against Kavo Ember or analyse with it. The engine runs in a
// Web Worker (kavo.mjs); the board is chessground, the rules and the
// notation come from chessops, the evaluation graph is uPlot. This file
// wires the parts together.
import { createBoard } from "./board.js";
import { createAsk, setupControls, setupEngines } from "./controls.js";
import { editorFromFen } from "./editor.js";
import { fenOf, positionAt } from "./game.js";
import { createRun } from "./run.js";
import { fenToHash, hashToFen, loadSaved, save } from "./store.js";
import { createView } from "./view.js";

const $ = (id) => document.getElementById(id);
const ClockTickMs = 100;
const LogKeepChars = 15000;

function log(line) {
  const pre = $("log");
  pre.textContent += line + "\n";
  if (pre.textContent.length > 2 * LogKeepChars) pre.textContent = pre.textContent.slice(-LogKeepChars);
}

// The address names the board's position in analysis.
function showAddress(page) {
  const hash = page.settings.mode === "analyse" && !page.editing ? fenToHash(fenOf(positionAt(page.game))) : "";
  if (location.hash !== hash) history.replaceState(null, "", hash || location.pathname + location.search);
}

async function main() {
  let view = null;
  const ui = {
    render: () => view?.render(),
    scheduleRender: () => view?.scheduleRender(),
    ask: createAsk(),
    notice: (text) => {
      $("engine-notice").textContent = text;
      $("engine-notice").hidden = !text;
      log("! " + text);
    },
    log,
    engineStatus: (text) => ($("engine-status").textContent = text),
    engineReady: (name, threads) => {
      document.body.dataset.engine = name;
      document.body.dataset.threads = String(threads);
    },
  };
  const run = createRun(loadSaved(), ui);
  const editor = editorFromFen(fenOf(positionAt(run.page.game)));
  const board = createBoard($("board"), $("promotion"), {
    move: (move) => run.userMove(move),
    shapes: (shapes) => {
      run.page.game.current.shapes = shapes;
      view.render();
    },
    edited: (boardFen) => {
      editor.board = boardFen;
      view.render();
    },
  });
  const shown = createView(run, board, editor);
  view = {
    ...shown,
    render: () => {
      shown.render();
      save(run.page);
      showAddress(run.page);
    },
  };
  setupControls(run, view, editor);
  const shared = hashToFen(location.hash);
  if (shared && !(await run.openShared(shared))) ui.notice("The address names no legal position.");
  setupEngines(run, new URLSearchParams(location.search).get("engine") ?? run.page.settings.engine);
  setInterval(() => {
    run.tick();
    view.renderClocks();
  }, ClockTickMs);
  view.render();
  if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js").catch(() => {});
}

main();
