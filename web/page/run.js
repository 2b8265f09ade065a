// What runs: the game against the engine and the analysis, moving between
// them without losing the game, and the engine's searches each asks for.
import { clockMoved, clockPause, clockStart, clockTick, createClock, timeControl } from "./clocks.js";
import { createEngine } from "./engine.js";
import {
  createGame,
  cutAt,
  fenOf,
  lastPly,
  legalMove,
  legalMoveCount,
  movesAfter,
  nextMoveIs,
  playMove,
  positionAt,
  positionCommand,
  settleEnd,
} from "./game.js";
import { AnalysisGo, DeepenCutMs, DeepenFirstDepth, DeepenForMs, MaxDepth, depthGo, playGo } from "./go.js";
import { createLineTable, tableAdd, tableDepth, tableNewSearch } from "./lines.js";
import { readPgn } from "./pgn.js";
import { whiteScore } from "./scores.js";

export const DefaultSettings = {
  mode: "play",
  side: "white", // the side the user plays in the next game
  orientation: "white",
  timeMode: "move", // the next game's: "move" or "clock"
  movetime: 1, // seconds per move
  minutes: 5, // the next game's clock
  increment: 3,
  strength: "full",
  multipv: 3,
  engine: null,
  ownBook: false,
};

const other = (color) => (color === "white" ? "black" : "white");
const plural = (n, word) => `${n} ${word}${n === 1 ? "" : "s"}`;

// saved: what the store kept (or null); ui: render(), scheduleRender(),
// ask(question, yes) -> Promise<boolean>, notice(text), log(line),
// engineStatus(text).
export function createRun(saved, ui) {
  const page = {
    settings: { ...DefaultSettings, ...saved?.settings },
    game: saved?.game ?? createGame(undefined, saved?.settings?.side ?? DefaultSettings.side),
    user: saved?.user ?? saved?.settings?.side ?? DefaultSettings.side, // the colour the user plays
    control: saved?.control ?? { mode: "move", ...timeControl(5, 3) },
    clock: null,
    analysing: saved?.settings?.mode === "analyse",
    analysis: null, // {key, ply, table}: the lines of the board's position
    engineName: null,
    engineGone: false, // the engine ended for good: no fresh one follows
    threads: 0,
    note: "", // what waits for the next game
  };
  page.clock = createClock(page.control);
  if (saved?.clock) Object.assign(page.clock, saved.clock, { running: null });

  const engine = createEngine({
    log: ui.log,
    status: ui.engineStatus,
    ready: (name, threads) => {
      page.engineName = name;
      page.engineGone = false;
      page.threads = threads;
      ui.engineStatus(`${name} ready, ${plural(threads, "thread")}`);
      ui.engineReady(name, threads);
      resume();
    },
    ended: (text, final) => {
      page.engineName = null;
      page.engineGone = final;
      ui.notice(text);
      ui.render();
    },
    info: onInfo,
    changed: () => ui.scheduleRender(),
  });

  const game = () => page.game;
  const userToMove = () => positionAt(page.game, lastPly(page.game)).turn === page.user;
  const clockOn = () => page.settings.mode === "play" && page.control.mode === "clock";

  function onInfo(search, info) {
    if (search.kind === "analyse") {
      if (search.analysis !== page.analysis) return;
      if (tableAdd(search.analysis.table, info)) {
        const best = search.analysis.table.shown[0];
        const turn = positionAt(page.game, search.ply)?.turn;
        if (turn) page.game.evals[search.ply] = whiteScore(turn, best.kind, best.score);
      }
    } else if (info.pv && info.scoreKind && (info.multipv ?? 1) === 1 && search.ply <= lastPly(page.game)) {
      page.game.evals[search.ply] = whiteScore(positionAt(page.game, search.ply).turn, info.scoreKind, info.score);
    }
    ui.scheduleRender();
  }

  // Starts whatever the state asks for: the engine's move in a game, the
  // analysis of the board's position in analysis.
  function resume() {
    if (!engine.state.idle) return;
    const g = game();
    if (page.settings.mode === "play") {
      const moved = lastPly(g) > 0;
      if (!g.over && clockOn() && moved && !page.clock.running)
        clockStart(page.clock, positionAt(g, lastPly(g)).turn, now());
      if (!g.over && !userToMove()) engineMove();
    } else if (page.analysing) {
      analyse();
    }
    ui.render();
  }

  const now = () => performance.now();

  function engineMove() {
    const g = game();
    const ply = lastPly(g);
    if (clockOn() && !page.clock.running) clockStart(page.clock, positionAt(g, ply).turn, now());
    if (clockOn()) clockTick(page.clock, now());
    engine.search({
      kind: "play",
      ply,
      multipv: 1,
      position: positionCommand(g, ply),
      go: playGo({ ...page.settings, timeMode: page.control.mode, clock: page.clock }),
      done: (text) => engineMoved(g, ply, text),
    });
  }

  function engineMoved(g, ply, text) {
    if (g !== page.game || ply !== lastPly(g) || g.over || page.settings.mode !== "play") return;
    const move = legalMove(positionAt(g, ply), text);
    if (!move) {
      ui.log(`! the engine's move ${text} is not legal here`);
      return;
    }
    movePlayed(move);
    ui.render();
  }

  // A move at the end of the game, by either side; the board follows it
  // when it showed the end.
  function movePlayed(move) {
    const g = game();
    const atEnd = g.ply === lastPly(g);
    const viewed = g.ply;
    const mover = positionAt(g, lastPly(g)).turn;
    playMove(g, move);
    if (!atEnd) g.ply = viewed;
    if (clockOn()) {
      const flagged = clockMoved(page.clock, mover, now());
      if (flagged) timeLost(flagged);
      else if (g.over) clockPause(page.clock, now());
    }
  }

  function timeLost(color) {
    const g = game();
    const loser = color === "white" ? "White" : "Black";
    g.over = `${loser} lost on time`;
    g.result = color === "white" ? "0-1" : "1-0";
    engine.stop();
  }

  function tick() {
    if (!clockOn() || page.game.over) return;
    const flagged = clockTick(page.clock, now());
    if (flagged) {
      timeLost(flagged);
      ui.render();
    }
  }

  // The analysis of the board's position: searches to one depth after
  // another, each ending with a deeper set of lines, then one without end
  // (see go.js).
  function analyse() {
    const g = game();
    const ply = g.ply;
    const pos = positionAt(g, ply);
    const key = positionCommand(g, ply);
    const wanted = Math.min(page.settings.multipv, legalMoveCount(pos));
    const same = page.analysis?.key === key && page.analysis.table.wanted === wanted;
    const analysis = same ? page.analysis : { key, ply, table: createLineTable(wanted) };
    page.analysis = analysis;
    if (!wanted) {
      engine.stop();
      return;
    }
    const started = now();
    const search = (go, cutMs) => {
      tableNewSearch(analysis.table);
      engine.search({ kind: "analyse", ply, multipv: wanted, position: key, analysis, go, cutMs, done: next });
    };
    function next() {
      if (page.analysis !== analysis || !page.analysing) return;
      const depth = tableDepth(analysis.table) + 1;
      if (wanted > 1 && now() - started < DeepenForMs) {
        if (depth <= MaxDepth) search(depthGo(depth), DeepenCutMs);
      } else {
        search(AnalysisGo);
      }
    }
    // the same position again (Go after Stop): on from the lines it has
    search(depthGo(Math.max(DeepenFirstDepth, tableDepth(analysis.table) + 1)), DeepenCutMs);
  }

  // A move the user made on the board.
  async function userMove(raw) {
    const g = game();
    const pos = positionAt(g);
    const move = legalMove(pos, rawUci(raw));
    if (!move) return ui.render();
    if (page.settings.mode === "play") {
      if (g.ply !== lastPly(g) || !userToMove() || g.over) return ui.render();
      engine.stop();
      movePlayed(move);
      if (!g.over) engineMove();
    } else {
      if (!(await enterMoves(g.ply, [move]))) return ui.render();
      if (page.analysing) analyse();
    }
    ui.render();
  }

  const rawUci = (raw) => {
    const sq = (s) => "abcdefgh"[s & 7] + ((s >> 3) + 1);
    const promotion = raw.promotion ? { queen: "q", rook: "r", bishop: "b", knight: "n" }[raw.promotion] : "";
    return sq(raw.from) + sq(raw.to) + promotion;
  };

  // Moves played into the analysis from ply: the game's own moves are
  // stepped through; a different one replaces what follows, once the user
  // agrees when that drops moves. False when the user said no.
  async function enterMoves(ply, moves) {
    const g = game();
    let at = ply;
    while (moves.length && nextMoveIs(g, at, moves[0])) {
      moves = moves.slice(1);
      at++;
    }
    if (moves.length && movesAfter(g, at) > 0) {
      const dropped = movesAfter(g, at);
      const yes = await ui.ask(`Replace the ${plural(dropped, "move")} after this position?`, "Replace");
      if (!yes || g !== page.game) return false;
    }
    if (moves.length) cutAt(g, at);
    g.ply = at;
    for (const move of moves) movePlayed(move);
    return true;
  }

  // A move of a line in the table, and the moves before it in the line.
  async function playLine(moves) {
    if (page.settings.mode !== "analyse" || !page.analysis) return;
    if (!(await enterMoves(page.analysis.ply, moves))) return;
    if (page.analysing) analyse();
    ui.render();
  }

  function goToPly(ply) {
    const g = game();
    const to = Math.max(0, Math.min(lastPly(g), ply));
    if (to === g.ply) return;
    g.ply = to;
    if (page.settings.mode === "analyse" && page.analysing) analyse();
    ui.render();
  }

  function setMode(mode) {
    const s = page.settings;
    if (s.mode === mode) return;
    s.mode = mode;
    engine.stop();
    if (mode === "analyse") {
      clockPause(page.clock, now());
      page.analysing = true;
    } else {
      page.analysing = false;
      page.game.ply = lastPly(page.game);
    }
    resume();
  }

  // Replaces the game with another, once the user agrees when an
  // unfinished one would be lost.
  async function replaceGame(next, question) {
    const g = game();
    if (lastPly(g) > 0 && !g.over && !(await ui.ask(question, "Yes"))) return false;
    engine.stop();
    page.game = next;
    page.analysis = null;
    page.note = "";
    resume();
    return true;
  }

  // A new game with the next game's settings.
  function startGame() {
    const s = page.settings;
    page.user = s.side;
    page.control = { mode: s.timeMode, ...timeControl(s.minutes, s.increment) };
    page.clock = createClock(page.control);
    s.orientation = s.side;
    page.note = "";
  }

  async function newGame() {
    const g = game();
    const question = `Start a new game? This one (${plural(lastPly(g), "move")}) is not finished.`;
    if (lastPly(g) > 0 && !g.over && !(await ui.ask(question, "New game"))) return;
    engine.stop();
    page.game = createGame(undefined, page.settings.side);
    page.analysis = null;
    startGame();
    resume();
  }

  // The side, the time mode or the clock changed: at once while nothing has
  // been played, else from the next game.
  function settingsChanged() {
    if (lastPly(page.game) === 0 && !page.game.over) {
      engine.stop();
      startGame();
      page.game.played = page.game.played === null ? null : page.user;
      resume();
    } else {
      page.note = "The new side and time apply from the next game.";
      ui.render();
    }
  }

  function takeBack() {
    const g = game();
    if (page.settings.mode !== "play" || lastPly(g) === 0) return;
    engine.stop();
    let ply = lastPly(g) - 1;
    while (ply > 0 && g.positions[ply].turn !== page.user) ply--;
    if (g.positions[ply].turn !== page.user) ply = lastPly(g) - 1;
    cutAt(g, ply);
    g.ply = ply;
    clockPause(page.clock, now());
    resume();
  }

  // A FEN set up in analysis: false when it is not a legal position.
  async function setFen(text) {
    const next = createGame(text);
    if (!next) return false;
    await replaceGame(next, "Set up this position? The game on the board is not finished.");
    return true;
  }

  // A PGN read into the analysis: the message to show.
  async function importPgn(text) {
    const { game: next, message } = readPgn(text);
    if (!next) return message;
    const replaced = await replaceGame(next, "Read this game? The game on the board is not finished.");
    if (!replaced) return "The game on the board was kept.";
    const moves = plural(lastPly(next), "move");
    return message || `Read ${moves}${next.tags.White ? `: ${next.tags.White} - ${next.tags.Black ?? "?"}` : ""}.`;
  }

  // A position from the address: shown in analysis at once when the game
  // has it (or is empty); otherwise asked.
  async function openShared(fen) {
    const g = game();
    const at = g.positions.findIndex((p) => fenOf(p) === fen);
    page.settings.mode = "analyse";
    page.analysing = true;
    if (at >= 0) {
      g.ply = at;
      return true;
    }
    const next = createGame(fen);
    if (!next) return false;
    if (lastPly(g) > 0 && !g.over) {
      const yes = await ui.ask("Open the position of this address in place of the game on the board?", "Open");
      if (!yes) return true;
    }
    page.game = next;
    page.analysis = null;
    return true;
  }

  function setAnalysing(on) {
    page.analysing = on;
    if (on) analyse();
    else engine.stop();
    ui.render();
  }

  function flip() {
    page.settings.orientation = other(page.settings.orientation);
    ui.render();
  }

  return {
    page,
    engine,
    resume,
    tick,
    userMove,
    playLine,
    goToPly,
    setMode,
    newGame,
    settingsChanged,
    takeBack,
    setFen,
    importPgn,
    openShared,
    setAnalysing,
    flip,
    analyse,
    userToMove,
    clockOn,
    settle: () => settleEnd(page.game),
  };
}
