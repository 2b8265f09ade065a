// The engine behind a review: every position of a game's main line (a
// reviewLine) searched at one budget in nodes, each from a new game
// ("ucinewgame", "position" with the moves since the last capture or pawn
// move, "go nodes N": kavo1's answer then depends on the game and the
// budget alone, as kavo-review's), its score turned to White's side.
// A checkmate or a drawn end is scored without a search.
//
//   const review = startReview({ line, engine: () => startEngine("kavo2"),
//     record, onProgress, onResult });
//   await review.cancel();                   // or: await review.done
//
// engine: the caller's way to an engine with the page's interface
// (postMessage, addMessageListener, removeMessageListener, and
// addEndListener/removeEndListener to hear of its end); called at the start
// and again for a fresh one whenever the engine ends mid-review, and the run
// goes on from the position it was on. The run ends no engine: review.engine
// is the last one, idle, for the caller to end or use.
//
// The record is what was done, plain data for the caller to keep (across a
// reload, say) and to give back to go on from where it was (review.record:
// the one given, filled in, when it fits the line and the budget, else a
// new one):
//   {startFen, moves (coordinates), budget, engine ("id name"), results}
// results[i], the search of position i or null: {score (White's side, as
// review-rules.js writes it), best: {uci, san} or null, line: [san] (the
// best line from the position, up to LinePlies)}.
import { LinePlies, lineMoves } from "./review-line.js";
import { engineScore, isScore, parseScore } from "./review-rules.js";

// The default budget, in nodes (for kavo2 both threads together): the
// smallest at which kavo1 and kavo2 judge at least 90 % of the moves as a
// review at four times it does (92 % and 90 to 92 % over the Opera and the
// Immortal game); more nodes did not raise that share. It reviews 80
// positions (a 40-move game) in Chromium on two cores in 6 to 11 s with
// kavo2, about 10 s with kavo1, well inside the goal of 30 s
// (make web-review-bench; the figures are in doc/speed.md).
export const DefaultBudget = 400000;
// Fresh engines taken in a row for one position before the review gives up
// on it (an engine that ends on that position every time).
export const RestartLimit = 3;

// A new record for the line at budget.
export function newRecord(line, budget = DefaultBudget) {
  return {
    startFen: line.startFen,
    moves: line.moves.map((m) => m.uci),
    budget,
    engine: null,
    results: line.positions.map(() => null),
  };
}

// The result of a position where the game has ended, scored without a
// search: mated by the side that gave mate, 0 for a drawn end.
export function endResult(position) {
  const score = position.end === "checkmate" ? engineScore(position.turn, "mate", 0) : { cp: 0 };
  return { score, best: null, line: [] };
}

// A record from the evaluations a PGN carries ([%eval] after each move, as
// lichess exports them): evals[i], the score after move i (a score or its
// text; null where there is none). Those positions are not searched again,
// nor one where the game has ended (scored as the review scores it); the
// start and any position without one are, when the record is resumed.
// Their best moves are unknown.
export function recordFromEvals(line, evals, budget = DefaultBudget) {
  const record = newRecord(line, budget);
  line.moves.forEach((_, i) => {
    const given = evals[i];
    const score = typeof given === "string" ? parseScore(given) : given;
    if (isScore(score)) record.results[i + 1] = { score, best: null, line: [] };
  });
  line.positions.forEach((position, i) => {
    if (position.end) record.results[i] = endResult(position);
  });
  return record;
}

// A result as the run writes it.
const isResult = (r) =>
  isScore(r?.score) &&
  (r.best === null || (typeof r.best?.uci === "string" && typeof r.best.san === "string")) &&
  Array.isArray(r.line) &&
  r.line.every((san) => typeof san === "string");

// Whether a kept record is the review of this line at this budget, and
// whole (a record read back from storage may be anything).
export function recordFits(record, line, budget = DefaultBudget) {
  return (
    record?.startFen === line.startFen &&
    record.budget === budget &&
    Array.isArray(record.moves) &&
    record.moves.join(" ") === line.moves.map((m) => m.uci).join(" ") &&
    Array.isArray(record.results) &&
    record.results.length === line.positions.length &&
    record.results.every((r) => r === null || isResult(r))
  );
}

// The search's outcome read from the engine's lines: the last line 1 with
// a score and a variation, then "bestmove".
function readInfo(line, last) {
  const words = line.trim().split(/\s+/);
  const at = (word) => words.indexOf(word);
  if (words[0] !== "info" || at("score") < 0 || at("pv") < 0 || at("string") >= 0) return last;
  if (at("multipv") >= 0 && words[at("multipv") + 1] !== "1") return last;
  const kind = words[at("score") + 1];
  const value = Number(words[at("score") + 2]);
  if ((kind !== "cp" && kind !== "mate") || !Number.isInteger(value)) return last;
  return { kind, value, pv: words.slice(at("pv") + 1) };
}

// The result of a position searched: the engine's best move and its line,
// which is line 1's when that begins with the best move (a tie can put
// another move on line 1), else the best move and its ponder move.
function searchResult(position, info, bestLine) {
  const [, best, , ponder] = bestLine.trim().split(/\s+/);
  const pv = info.pv[0] === best ? info.pv : [best, ponder].filter(Boolean);
  return {
    score: engineScore(position.turn, info.kind, info.value),
    best: lineMoves(position.fen, [best])[0] ?? null,
    line: lineMoves(position.fen, pv, LinePlies).map((m) => m.san),
  };
}

// An engine under the review's listeners: each wait ends with the line it
// waits for, or {ended} once the engine has ended.
function attach(engine) {
  let waiter = null;
  let ended = null;
  const session = { engine, name: null, info: null };
  const onLine = (line) => {
    if (line.startsWith("id name ")) session.name = line.slice(8).trim();
    session.info = readInfo(line, session.info);
    if (waiter && line.split(" ")[0] === waiter.word) waiter.resolve({ line });
  };
  const onEnd = (error) => {
    ended = { ended: String(error?.message ?? error ?? "the engine ended").split("\n")[0] };
    waiter?.resolve(ended);
  };
  engine.addMessageListener(onLine);
  engine.addEndListener?.(onEnd);
  session.ask = (lines, word) =>
    ended
      ? Promise.resolve(ended)
      : new Promise((resolve) => {
          waiter = { word, resolve };
          for (const line of lines) engine.postMessage(line);
        }).finally(() => (waiter = null));
  session.close = () => {
    engine.removeMessageListener(onLine);
    engine.removeEndListener?.(onEnd);
  };
  return session;
}

// Starts the review. budget: nodes a position; record: one kept from
// before (used when it fits the line and the budget); options: [name,
// value] pairs set on each engine (after MultiPV 1 and OwnBook off: the
// review searches, it does not play from a book). onProgress({ply, done,
// total, secondsLeft}) before each search: ply the position searched,
// done the positions with a result, secondsLeft by the speed so far (null
// before a search has ended). onResult(ply, result) as each position is
// done. review.done resolves to {status: "done" | "cancelled" | "failed",
// record, error}.
export function startReview({
  line,
  engine: newEngine,
  budget = DefaultBudget,
  record = null,
  options = [],
  onProgress = () => {},
  onResult = () => {},
}) {
  const kept = recordFits(record, line, budget) ? record : newRecord(line, budget);
  const review = { record: kept, engine: null, cancelled: false };
  let session = null;
  let searching = false;
  const timing = { searches: 0, ms: 0 };

  async function open() {
    review.engine = await newEngine();
    session = attach(review.engine);
    const setup = [["MultiPV", 1], ["OwnBook", "false"], ...options].map(
      ([name, value]) => `setoption name ${name} value ${value}`,
    );
    const answers = [await session.ask(["uci"], "uciok"), await session.ask([...setup, "isready"], "readyok")];
    kept.engine = session.name ?? kept.engine;
    return answers.find((a) => a.ended) ?? null;
  }

  function progress(ply) {
    const left = line.positions.filter((p, i) => !kept.results[i] && !p.end).length;
    const secondsLeft = timing.searches ? (left * timing.ms) / timing.searches / 1000 : null;
    const done = kept.results.filter(Boolean).length;
    onProgress({ ply, done, total: line.positions.length, secondsLeft });
  }

  // One position searched: its result, {ended}, or null when cancelled.
  async function search(ply) {
    const position = line.positions[ply];
    const started = performance.now();
    session.info = null;
    searching = true;
    const answer = await session.ask(["ucinewgame", `position ${position.command}`, `go nodes ${budget}`], "bestmove");
    searching = false;
    if (answer.ended) return answer;
    if (review.cancelled) return null;
    if (!session.info) return { failed: `no score for the position after ${ply} moves` };
    timing.searches++;
    timing.ms += performance.now() - started;
    return searchResult(position, session.info, answer.line);
  }

  // The position's result, taking fresh engines as they end, or
  // {status, error} when the review stops on it.
  async function settle(ply) {
    for (let ends = 0; ;) {
      const answer = session ? null : await open().catch((error) => ({ failed: `no engine: ${error.message}` }));
      if (answer?.failed) return { status: "failed", error: answer.failed };
      const result = review.cancelled ? null : answer?.ended ? answer : await search(ply);
      if (!result) return { status: "cancelled", error: null };
      if (result.failed) return { status: "failed", error: result.failed };
      if (!result.ended) return result;
      session.close();
      session = null;
      if (++ends > RestartLimit) return { status: "failed", error: `the engine ended ${ends} times: ${result.ended}` };
    }
  }

  async function run() {
    for (const [ply, position] of line.positions.entries()) {
      if (review.cancelled) return { status: "cancelled", error: null };
      if (kept.results[ply]) continue;
      let result;
      if (position.end) {
        result = endResult(position);
      } else {
        progress(ply);
        result = await settle(ply);
        if (result.status) return result;
      }
      kept.results[ply] = result;
      onResult(ply, result);
    }
    return { status: "done", error: null };
  }

  review.done = run()
    .catch((error) => ({ status: "failed", error: String(error?.message ?? error) }))
    .then((end) => {
      session?.close();
      return { ...end, record: kept };
    });
  review.cancel = () => {
    review.cancelled = true;
    if (searching) session?.engine.postMessage("stop");
    return review.done;
  };
  return review;
}
