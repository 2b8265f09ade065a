// The engine behind the page: one kavo.mjs engine at a time, its searches
// in the order they were asked (each "bestmove" ends the oldest), the
// options given again to a new engine, a fresh engine in place of one that
// ended by itself, and the engine lent to the review between the page's
// own searches.
import { startEngine } from "./kavo.mjs";
import { parseInfo } from "./lines.js";

export const BookName = "user-book.bin";
// Engines started in a row for ends that no search run for real came
// between: past this the page stops starting more.
const RestartLimit = 3;
// A search that ran this long before its "bestmove" ran for real: kavo1
// yields to the event loop every 20 ms of a search, so an engine that dies
// there (or anywhere in a search) never answers one this long. A short
// search (the first of an analysis, a weak level's move) proves nothing.
export const RealSearchMs = 250;

// hooks: log(line), status(text), ready(name, threads), ended(text, final)
// (final: no fresh engine follows), info(search, info), changed().
export function createEngine(hooks) {
  const engine = {
    worker: null,
    name: "kavo1",
    ready: false, // "uciok" has come
    idle: false, // ready and answered its first "isready"
    searches: [], // {kind, ply, multipv, go, stopped, done(move)}, oldest first
    options: new Map(), // every option the page set, for a new engine too
    held: new Map(), // options held back while a search runs
    book: null, // the user's book file
    restarts: 0, // ends since the last search that ran for real
    gone: false, // ended for good: no fresh engine follows
    lending: false, // lent, or to be lent: the page starts no search
    loan: null, // {worker, listeners, ends, goAt}: the engine as lent
    borrowers: [], // lend()'s waiting for the engine: {resolve, reject}
  };

  const send = (line) => {
    hooks.log("> " + line);
    engine.worker.postMessage(line);
  };

  const running = () => engine.searches.find((s) => !s.stopped);

  function stop() {
    const search = running();
    if (!search) return;
    clearTimeout(search.timer);
    search.stopped = true;
    if (!search.cut) send("stop");
  }

  // A search's own end at its cut: its last lines and its "done" still come.
  function cut(s) {
    if (s.stopped || s.cut || !engine.searches.includes(s)) return;
    s.cut = true;
    send("stop");
  }

  // An option now, or with the next search when one runs (the engine
  // ignores "setoption" during a search).
  function setOption(name, value) {
    engine.options.set(name, value);
    if (!engine.ready) return;
    if (engine.searches.length || engine.lending) engine.held.set(name, value);
    else send(`setoption name ${name} value ${value}`);
  }

  // search: {kind, position (the "position" command), multipv, go,
  // cutMs (stopped after so long, as if it had ended by itself), done(move)}.
  // A running search is stopped first.
  function search(s) {
    if (!engine.idle || engine.lending) return false;
    stop();
    for (const [name, value] of engine.held) send(`setoption name ${name} value ${value}`);
    engine.held.clear();
    send(`setoption name MultiPV value ${s.multipv}`);
    send(s.position);
    send(s.go);
    Object.assign(s, { stopped: false, cut: false, nodes: 0, nps: 0, depth: 0, started: performance.now() });
    engine.searches.push(s);
    if (s.cutMs) s.timer = setTimeout(() => cut(s), s.cutMs);
    return true;
  }

  async function writeBook(bytes) {
    engine.book = bytes;
    if (!engine.worker) return false;
    const ok = await engine.worker.writeFile(BookName, bytes);
    if (ok) setOption("BookFile", BookName);
    return ok;
  }

  function onLine(line) {
    if (!line.startsWith("info ") || line.includes(" pv ")) hooks.log(line);
    if (engine.loan) return loanLine(line);
    if (line === "uciok") onUciOk();
    else if (line === "readyok" && !engine.idle) onIdle();
    else if (line.startsWith("info ")) onInfo(line);
    else if (line.startsWith("bestmove")) onBestMove(line);
  }

  async function onUciOk() {
    engine.ready = true;
    const worker = engine.worker;
    if (engine.book) await worker.writeFile(BookName, engine.book);
    if (worker !== engine.worker) return;
    for (const [name, value] of engine.options) send(`setoption name ${name} value ${value}`);
    send("isready");
  }

  async function onIdle() {
    const worker = engine.worker;
    const threads = await worker.threadCount();
    if (worker !== engine.worker) return;
    engine.idle = true;
    hooks.ready(engine.name, threads);
    grant();
  }

  function onInfo(line) {
    const s = engine.searches[0];
    if (!s || s.stopped) return;
    const info = parseInfo(line);
    if (info.nodes !== undefined) s.nodes = info.nodes;
    if (info.nps !== undefined) s.nps = info.nps;
    else if (info.nodes !== undefined && info.time > 0) s.nps = Math.round((info.nodes * 1000) / info.time);
    if (info.depth && !info.pv) s.depth = info.depth;
    hooks.info(s, info);
  }

  function onBestMove(line) {
    const s = engine.searches.shift();
    clearTimeout(s?.timer);
    if (s && performance.now() - s.started >= RealSearchMs) engine.restarts = 0;
    if (s && !s.stopped) s.done?.(line.split(" ")[1]);
    hooks.changed();
    grant();
  }

  // An end the page did not ask for: say so, and start the same engine again.
  function onEnded(worker, error) {
    if (worker !== engine.worker) return;
    const why = String(error?.message ?? error ?? "it stopped").split("\n")[0];
    endLoan(error);
    engine.restarts++;
    if (engine.restarts > RestartLimit) {
      engine.worker = null;
      engine.ready = engine.idle = false;
      engine.searches = [];
      hooks.status(`${engine.name} stopped`);
      const text = `${engine.name} ended again (${why}); reload the page or choose another engine.`;
      engine.gone = true;
      refuse(text);
      hooks.ended(text, true);
      return;
    }
    hooks.ended(`The engine ended (${why}): a fresh ${engine.name} took its place.`, false);
    start(engine.name, false);
  }

  // fresh: a choice of the user's, which starts the count of ends anew.
  async function start(name, fresh = true) {
    if (fresh) engine.restarts = 0;
    if (engine.loan) endLoan(new Error(`the engine was replaced by ${name}`));
    engine.worker?.terminate();
    engine.worker = null;
    engine.searches = [];
    engine.held.clear();
    engine.ready = engine.idle = engine.gone = false;
    engine.name = name;
    hooks.status(`starting ${name}…`);
    let worker;
    try {
      worker = await startEngine(name);
    } catch (error) {
      engine.gone = true;
      refuse(`${name} could not start: ${error.message}`);
      hooks.ended(`${name} could not start: ${error.message}`, true);
      return;
    }
    if (engine.name !== name || engine.worker) {
      worker.terminate(); // another start came meanwhile
      return;
    }
    engine.worker = worker;
    worker.addMessageListener((line) => worker === engine.worker && onLine(line));
    worker.addErrorListener((line) => hooks.log("! " + line));
    worker.addEndListener?.((error) => onEnded(worker, error));
    send("uci");
  }

  // The engine lent to the review. lend() stops the page's search and
  // resolves, once that search's "bestmove" is in and the engine is ready,
  // to an engine as the review takes one (postMessage and message and end
  // listeners): its lines and its end reach the borrower alone, so no
  // answer of one owner reaches the other, and the page starts no search
  // until giveBack(), which sets the page's options again (the review sets
  // its own). An engine that ends while lent ends the loan (its end
  // listeners hear of it); the next lend() takes the fresh one, and rejects
  // when none follows.
  function lend() {
    engine.lending = true;
    stop();
    if (engine.gone) return Promise.reject(new Error(`no ${engine.name} running`));
    return new Promise((resolve, reject) => {
      engine.borrowers.push({ resolve, reject });
      grant();
    });
  }

  function grant() {
    if (!engine.lending || !engine.borrowers.length || !engine.idle || engine.searches.length) return;
    const loan = { worker: engine.worker, listeners: new Set(), ends: new Set(), goAt: 0 };
    engine.loan = loan;
    const lent = {
      postMessage: (line) => {
        if (engine.loan !== loan) return;
        if (line.startsWith("go ")) loan.goAt = performance.now();
        send(line);
      },
      addMessageListener: (fn) => loan.listeners.add(fn),
      removeMessageListener: (fn) => loan.listeners.delete(fn),
      addEndListener: (fn) => loan.ends.add(fn),
      removeEndListener: (fn) => loan.ends.delete(fn),
    };
    for (const borrower of engine.borrowers.splice(0)) borrower.resolve(lent);
  }

  function loanLine(line) {
    const loan = engine.loan;
    // a search of the borrower's that ran for real counts as the page's do
    if (line.startsWith("bestmove") && loan.goAt && performance.now() - loan.goAt >= RealSearchMs) engine.restarts = 0;
    for (const listener of [...loan.listeners]) listener(line);
  }

  function endLoan(error) {
    const loan = engine.loan;
    engine.loan = null;
    for (const listener of [...(loan?.ends ?? [])]) listener(error);
  }

  function refuse(text) {
    for (const borrower of engine.borrowers.splice(0)) borrower.reject(new Error(text));
  }

  function giveBack() {
    engine.lending = false;
    refuse("the review ended");
    if (!engine.loan) return;
    engine.loan = null;
    for (const [name, value] of engine.options) send(`setoption name ${name} value ${value}`);
    engine.held.clear();
  }

  return {
    state: engine,
    lend,
    giveBack,
    start,
    stop,
    search,
    setOption,
    writeBook,
    running,
    busy: () => engine.searches.length > 0,
  };
}
