// The game review in the page: the main line of the game on the board
// reviewed on the page's one engine, kept with the page across a reload
// (and gone on with after one), and following the main line as it changes.
//
// The review and the analysis take turns on the engine. A review borrows
// it (engine.js's lend): the analysis's search is stopped, and the review
// starts only once that search's "bestmove" is in, so neither owner reads
// an answer meant for the other. While it runs the analysis waits (run.js
// asks reviewing()), and when the review ends, is cancelled or fails the
// engine is given back and the analysis comes back on the board's position.
// A game against the engine takes the engine back: going to Play pauses
// the review, which resumes from its record later.
import { bookFlags } from "./book.js";
import { reviewMoves, reviewSummary } from "./review-result.js";
import { recordFits, startReview } from "./review-run.js";
import { carriedRecord, lineKey, lineOfTree, recordFromTree } from "./review-tree.js";

// saved: what the store kept of the review ({record, running}) or null.
// hooks: render() (a full render, which saves the page), scheduleRender(),
// resume() (the page's own searches, when the engine is free again).
export function createReview(page, engine, hooks, saved) {
  const state = {
    record: null, // the review of the main line (review-run.js's record)
    run: null, // the review under way: startReview's
    running: false, // under way, or to go on (after a reload, a change of line)
    progress: null, // the last onProgress
    outcome: null, // how the last run ended: {status, error}
  };
  page.review = state;
  let kept = saved?.record ?? null; // checked against the game once it is known
  let wantsRun = Boolean(saved?.running);
  let game = null;
  let line = null;
  let key = "";
  let memo = null;
  let dropped = null; // the run of a game no longer on the board

  // The review follows the board's game: another game drops it, a change of
  // the main line keeps what the new line shares, and a review under way
  // goes on with the new line.
  function sync() {
    if (page.game !== game) {
      game = page.game;
      line = lineOfTree(game.tree);
      key = lineKey(line);
      const fits = kept && Number.isInteger(kept.budget) && kept.budget > 0 && recordFits(kept, line, kept.budget);
      state.record = fits ? kept : null;
      state.running = Boolean(fits && wantsRun);
      kept = null;
      wantsRun = false;
      dropped = state.run;
      state.run?.cancel();
      return;
    }
    const next = lineOfTree(game.tree);
    if (lineKey(next) === key) return;
    line = next;
    key = lineKey(line);
    state.record = carriedRecord(state.record, line);
    if (state.run) {
      state.run.cancel(); // goes on with the new line once it has stopped
      state.running = true;
    }
  }

  // A game read from a PGN: the review its evaluations and comments give.
  function gameRead(tags) {
    sync();
    // the accuracy tags come from a review (an Annotator tag may be a person's)
    const reviewed = Boolean(tags.WhiteAccuracy || tags.BlackAccuracy);
    state.record = recordFromTree(game.tree, line, page.settings.reviewNodes, reviewed);
    state.outcome = null;
  }

  const complete = () => Boolean(state.record?.results.every(Boolean));

  // Starts the review (or goes on with the one kept): in analysis, where
  // the board's moves are the game's.
  function start() {
    sync();
    if (state.run || !line.moves.length || page.settings.mode !== "analyse") return;
    // a review begun goes on at its own budget; a whole one is made again
    const resumed = state.record && !complete() ? state.record : null;
    const review = startReview({
      line,
      engine: () => engine.lend(),
      budget: resumed?.budget ?? page.settings.reviewNodes,
      record: resumed,
      onProgress: (progress) => {
        state.progress = progress;
        hooks.scheduleRender();
      },
      onResult: () => hooks.render(),
    });
    state.run = review;
    state.record = review.record;
    state.running = true;
    state.outcome = null;
    state.progress = null;
    hooks.render();
    review.done.then((end) => finished(review, end));
  }

  function finished(review, end) {
    state.run = null;
    engine.giveBack();
    const goesOn = end.status === "cancelled" && state.running;
    state.outcome = goesOn || review === dropped ? null : { status: end.status, error: end.error };
    if (goesOn) start();
    else state.running = false;
    hooks.resume();
    hooks.render();
  }

  // Cancelled: what was done is kept, to resume from.
  function pause() {
    state.running = false;
    state.run?.cancel();
  }

  const reviewing = () => Boolean(state.run);

  // A review in the making goes on once the engine is ready (after a
  // reload); a review cancelled when the line changed, at once.
  function resumeKept() {
    sync();
    if (state.running && !state.run) start();
  }

  // What the review says of the main line now: {line, record, moves,
  // summary, book}, or null without a review. Made again only when a result
  // or the book changes.
  function verdicts() {
    sync();
    if (!state.record) return null;
    const done = state.record.results.filter(Boolean).length;
    const bytes = engine.state.book;
    if (memo?.record === state.record && memo.key === key && memo.done === done && memo.bytes === bytes)
      return memo.value;
    const book = memo?.key === key && memo.bytes === bytes ? memo.book : bookFlags(bytes, line.startFen, ucis());
    const moves = reviewMoves(line, state.record.results, book);
    const value = {
      line,
      record: state.record,
      moves,
      summary: reviewSummary(line, state.record.results, moves),
      book,
    };
    memo = { record: state.record, key, done, bytes, book, value };
    return value;
  }

  const ucis = () => line.moves.map((m) => m.uci);

  return { state, gameRead, start, pause, reviewing, resumeKept, verdicts };
}
