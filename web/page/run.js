// What runs: the game against the engine, the analysis of its move tree
// and the review of its main line, moving between them without losing the
// game, and the engine's searches each asks for.
import { clockMoved, clockPause, clockStart, clockTick, createClock, timeControl } from "./clocks.js";
import { createEngine } from "./engine.js";
import {
  atMainEnd,
  createGame,
  declareEnd,
  fenOf,
  gameOf,
  lastPly,
  legalMove,
  legalMoveCount,
  mainEnd,
  mainline,
  playMove,
  positionAt,
  positionCommand,
  settleEnd,
} from "./game.js";
import { AnalysisGo, DeepenCutMs, DeepenFirstDepth, DeepenForMs, MaxDepth, depthGo, playGo } from "./go.js";
import { createLineTable, tableAdd, tableDepth, tableNewSearch } from "./lines.js";
import { gameList, parseGames, readGame } from "./pgn.js";
import { createReview } from "./review.js";
import { DefaultBudget } from "./review-run.js";
import { readFen } from "./rules.js";
import { engineEval } from "./scores.js";
import { holdsMoves, isMainline, lineEndOf, treeDelete, treeNodes, treeParent, treePromote } from "./tree.js";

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
  pgnEvals: false, // the PGN written with the evaluations
  pgnReview: true, // the PGN written with the review, when there is one
  reviewNodes: DefaultBudget, // a new review's budget, nodes a position
};

// The budgets a review may be given, nodes a position.
export const ReviewNodeLimits = [1000, 100000000];

const other = (color) => (color === "white" ? "black" : "white");
const plural = (n, word) => `${n} ${word}${n === 1 ? "" : "s"}`;

// saved: what the store kept (or null); ui: render(), scheduleRender(),
// ask(question, yes) -> Promise<boolean>, notice(text), log(line),
// engineStatus(text), engineReady(name, threads).
export function createRun(saved, ui) {
  const page = {
    settings: { ...DefaultSettings, ...saved?.settings },
    game: saved?.game ?? createGame(undefined, saved?.settings?.side ?? DefaultSettings.side),
    user: saved?.user ?? saved?.settings?.side ?? DefaultSettings.side, // the colour the user plays
    control: saved?.control ?? { mode: "move", ...timeControl(5, 3) },
    clock: null,
    analysing: saved?.settings?.mode === "analyse",
    analysis: null, // {key, node, table}: the lines of the board's position
    next: null, // the continuation the keys chose, of several
    games: null, // the games of a PGN text with many, while one is chosen
    editing: false, // the board editor is open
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
  const review = createReview(
    page,
    engine,
    { render: ui.render, scheduleRender: ui.scheduleRender, resume },
    saved?.review,
  );

  const game = () => page.game;
  const userToMove = () => positionAt(page.game, mainEnd(page.game)).turn === page.user;
  const clockOn = () => page.settings.mode === "play" && page.control.mode === "clock";
  const now = () => performance.now();

  function onInfo(search, info) {
    if (search.kind === "analyse") {
      if (search.analysis !== page.analysis) return;
      if (tableAdd(search.analysis.table, info)) {
        const best = search.analysis.table.shown[0];
        search.node.eval = engineEval(positionAt(page.game, search.node).turn, best.kind, best.score, best.depth);
      }
    } else if (info.pv && info.scoreKind && (info.multipv ?? 1) === 1 && search.game === page.game) {
      const turn = positionAt(page.game, search.node).turn;
      search.node.eval = engineEval(turn, info.scoreKind, info.score, info.depth);
    }
    ui.scheduleRender();
  }

  // Starts whatever the state asks for: the engine's move in a game, the
  // analysis of the board's position in analysis.
  function resume() {
    if (!engine.state.idle) return;
    review.resumeKept();
    const g = game();
    if (page.settings.mode === "play") {
      const moved = lastPly(g) > 0;
      if (!g.over && clockOn() && moved && !page.clock.running)
        clockStart(page.clock, positionAt(g, mainEnd(g)).turn, now());
      if (!g.over && !userToMove()) engineMove();
    } else if (page.analysing && !page.editing && !review.reviewing()) {
      analyse();
    }
    ui.render();
  }

  function engineMove() {
    const g = game();
    const node = mainEnd(g);
    if (clockOn() && !page.clock.running) clockStart(page.clock, positionAt(g, node).turn, now());
    if (clockOn()) clockTick(page.clock, now());
    engine.search({
      kind: "play",
      game: g,
      node,
      multipv: 1,
      position: positionCommand(g, node),
      go: playGo({ ...page.settings, timeMode: page.control.mode, clock: page.clock }),
      done: (text) => engineMoved(g, node, text),
    });
  }

  function engineMoved(g, node, text) {
    if (g !== page.game || node !== mainEnd(g) || g.over || page.settings.mode !== "play") return;
    const move = legalMove(positionAt(g, node), text);
    if (!move) {
      ui.log(`! the engine's move ${text} is not legal here`);
      return;
    }
    movePlayed(move);
    ui.render();
  }

  // A move at the end of the game, by either side; the board follows it
  // when it showed the end. With a clock the mover's time is kept with it.
  function movePlayed(move) {
    const g = game();
    const end = mainEnd(g);
    const viewed = g.current;
    const mover = positionAt(g, end).turn;
    const node = playMove(g, move, "played", end);
    if (viewed !== end) g.current = viewed;
    if (clockOn()) {
      const flagged = clockMoved(page.clock, mover, now());
      node.clock = Math.max(0, Math.round(page.clock[mover] / 1000));
      if (flagged) timeLost(flagged);
      else if (g.over) clockPause(page.clock, now());
    }
  }

  function timeLost(color) {
    const loser = color === "white" ? "White" : "Black";
    declareEnd(game(), `${loser} lost on time`, color === "white" ? "0-1" : "1-0");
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
    if (review.reviewing()) return; // the analysis comes back after the review
    const g = game();
    const node = g.current;
    const pos = positionAt(g, node);
    const key = positionCommand(g, node);
    const wanted = Math.min(page.settings.multipv, legalMoveCount(pos));
    const same = page.analysis?.node === node && page.analysis.key === key && page.analysis.table.wanted === wanted;
    const analysis = same ? page.analysis : { key, node, table: createLineTable(wanted) };
    page.analysis = analysis;
    if (!wanted) {
      engine.stop();
      return;
    }
    const started = now();
    const search = (go, cutMs) => {
      tableNewSearch(analysis.table);
      engine.search({ kind: "analyse", node, multipv: wanted, position: key, analysis, go, cutMs, done: next });
    };
    function next() {
      if (page.analysis !== analysis || !page.analysing || page.editing) return;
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
  function userMove(raw) {
    const g = game();
    const move = legalMove(positionAt(g), rawUci(raw));
    if (!move) return ui.render();
    if (page.settings.mode === "play") {
      if (!atMainEnd(g) || !userToMove() || g.over) return ui.render();
      engine.stop();
      movePlayed(move);
      if (!g.over) engineMove();
    } else {
      enterMoves(g.current, [move]);
      if (page.analysing) analyse();
    }
    ui.render();
  }

  const rawUci = (raw) => {
    const sq = (s) => "abcdefgh"[s & 7] + ((s >> 3) + 1);
    const promotion = raw.promotion ? { queen: "q", rook: "r", bishop: "b", knight: "n" }[raw.promotion] : "";
    return sq(raw.from) + sq(raw.to) + promotion;
  };

  // Moves played into the analysis from a node: a move the tree has is
  // stepped to, a new one starts a variation there (or goes on with the
  // line when it ended there).
  function enterMoves(from, moves) {
    const g = game();
    let at = from;
    for (const move of moves) at = playMove(g, move, "entered", at);
    page.next = null;
  }

  // A move of a line in the table, and the moves before it in the line.
  function playLine(moves) {
    if (page.settings.mode !== "analyse" || !page.analysis) return;
    enterMoves(page.analysis.node, moves);
    if (page.analysing) analyse();
    ui.render();
  }

  // The board shows another node of the tree.
  function goTo(node) {
    const g = game();
    page.next = null;
    if (!node || node === g.current) return;
    g.current = node;
    if (page.settings.mode === "analyse" && page.analysing) analyse();
    ui.render();
  }

  // The keys' moves through the tree: back, forward (the continuation the
  // keys chose, or the main one), to the start, to the end of the line. In
  // a game the board stays on the main line, so these keep to it.
  const step = {
    back: () => goTo(treeParent(game().tree, game().current)),
    forward: () => goTo(page.next ?? game().current.children[0]),
    start: () => goTo(game().tree.root),
    end: () => goTo(lineEndOf(page.next ?? game().current)),
  };

  // Up and down: another of the board position's continuations, when it
  // has several, for the next step forward.
  function chooseNext(by) {
    const children = game().current.children;
    if (page.settings.mode !== "analyse" || children.length < 2) return;
    const at = children.indexOf(page.next ?? children[0]);
    page.next = children[(at + by + children.length) % children.length];
    ui.render();
  }

  // A variation becomes the main line; the game's end follows its new end.
  function promote(node) {
    if (page.settings.mode !== "analyse" || !node || node.parent === null) return;
    treePromote(game().tree, node);
    settleEnd(game());
    ui.render();
  }

  // A node and the moves after it are deleted; the board goes to the move
  // before when it showed one of them.
  function deleteNode(node) {
    const g = game();
    if (page.settings.mode !== "analyse" || !node || node.parent === null) return;
    const shown = g.current;
    const parent = treeDelete(g.tree, node);
    if (!g.tree.byId.has(shown.id)) g.current = parent;
    page.next = null;
    settleEnd(g);
    if (g.current !== shown && page.analysing) analyse();
    ui.render();
  }

  function setMode(mode) {
    const s = page.settings;
    if (s.mode === mode) return;
    s.mode = mode;
    engine.stop();
    if (mode === "play") review.pause(); // the game takes the engine back
    page.editing = false;
    page.next = null;
    if (mode === "analyse") {
      clockPause(page.clock, now());
      page.analysing = true;
    } else {
      page.analysing = false;
      page.game.current = mainEnd(page.game);
    }
    resume();
  }

  // What replacing the game on the board would lose, as a question, or ""
  // when nothing would: a game against the engine under way, or moves made
  // in analysis (those of a game played or a PGN read come back with it).
  function lossQuestion(action) {
    const g = game();
    const underWay = g.played !== null && !g.over && mainline(g).some((node) => node.origin === "played");
    if (underWay) return `${action}? The game on the board is not finished.`;
    if (holdsMoves(g.tree.root, ["entered"])) return `${action}? The moves made in analysis will be lost.`;
    return "";
  }

  // Replaces the game with another, once the user agrees when something
  // would be lost.
  async function replaceGame(next, action) {
    const question = lossQuestion(action);
    const g = game();
    if (question && !(await ui.ask(question, "Yes"))) return false;
    if (g !== game()) return false;
    engine.stop();
    page.game = next;
    page.analysis = null;
    page.next = null;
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
    let question = lossQuestion("Start a new game");
    if (question.endsWith("not finished."))
      question = `Start a new game? This one (${plural(lastPly(g), "move")}) is not finished.`;
    if (question && !(await ui.ask(question, "New game"))) return;
    engine.stop();
    page.game = createGame(undefined, page.settings.side);
    page.analysis = null;
    page.next = null;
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

  // Takes back the last moves of the game, to the user's last turn.
  function takeBack() {
    const g = game();
    if (page.settings.mode !== "play" || lastPly(g) === 0) return;
    engine.stop();
    const { tree } = g;
    let to = treeParent(tree, mainEnd(g));
    while (to.parent !== null && positionAt(g, to).turn !== page.user) to = treeParent(tree, to);
    if (positionAt(g, to).turn !== page.user) to = treeParent(tree, mainEnd(g));
    treeDelete(tree, to.children[0]);
    g.current = mainEnd(g);
    settleEnd(g);
    clockPause(page.clock, now());
    resume();
  }

  // A FEN set up in analysis: "" when it was taken (or the user kept the
  // game), else why it is not a position the engine takes.
  async function setFen(text) {
    const { pos, problem } = readFen(text);
    if (!pos) return problem;
    await replaceGame(createGame(fenOf(pos)), "Set up this position");
    return "";
  }

  // A PGN read into the analysis: the message to show. A text of many
  // games leaves them in page.games for the user to choose one.
  async function importPgn(text) {
    const games = parseGames(text);
    page.games = null;
    if (games.length > 1) {
      page.games = { parsed: games, list: gameList(games) };
      ui.render();
      return `${games.length} games: choose one.`;
    }
    return readChosen(games[0]);
  }

  // The game of the list chosen.
  async function chooseGame(index) {
    const chosen = page.games?.parsed[index];
    if (!chosen) return "";
    return readChosen(chosen);
  }

  async function readChosen(parsed) {
    if (!parsed) return "No PGN game found in that text.";
    const { tree, tags, result, message, complete } = readGame(parsed);
    if (!tree) return message;
    const declared = result !== "*" && complete ? { text: `Result: ${result}`, result } : null;
    const next = gameOf(tree, null, tags, declared);
    if (!(await replaceGame(next, "Read this game"))) return "The game on the board was kept.";
    review.gameRead(tags);
    const players = tags.White ? `: ${tags.White} - ${tags.Black ?? "?"}` : "";
    return message || `Read ${plural(lastPly(next), "move")}${players}.`;
  }

  // A position from the address: shown in analysis at once when the tree
  // has it; otherwise opened in place of the game (asked when something
  // would be lost).
  async function openShared(fen) {
    const g = game();
    page.settings.mode = "analyse";
    page.analysing = true;
    const nodes = treeNodes(g.tree).sort((a, b) => isMainline(g.tree, b) - isMainline(g.tree, a));
    const known = nodes.find((node) => node.fen === fen);
    if (known) {
      g.current = known;
      return true;
    }
    const { pos } = readFen(fen);
    if (!pos) return false;
    const question = lossQuestion("Open the position of this address in place of the game on the board");
    if (question && !(await ui.ask(question, "Open"))) return true;
    page.game = createGame(fenOf(pos));
    page.analysis = null;
    return true;
  }

  function setAnalysing(on) {
    page.analysing = on;
    if (on) analyse();
    else engine.stop();
    ui.render();
  }

  // The board editor: opened on the board's position, closed with a
  // position to analyse (the game replaced, asked when something would be
  // lost) or without one.
  function startEditing() {
    if (page.settings.mode !== "analyse") return;
    engine.stop();
    page.editing = true;
    ui.render();
  }

  async function finishEditing(fen) {
    const { pos, problem } = readFen(fen);
    if (!pos) return problem;
    const same = fenOf(pos) === game().current.fen;
    page.editing = false;
    if (!same && !(await replaceGame(createGame(fenOf(pos)), "Analyse the position set up"))) {
      page.editing = true;
      ui.render();
      return "";
    }
    page.analysing = true;
    resume();
    return "";
  }

  function cancelEditing() {
    page.editing = false;
    resume();
  }

  // The review of the game on the board, from analysis (a game played is
  // taken there, its clock stopped).
  function startReview() {
    setMode("analyse");
    review.start();
  }

  function flip() {
    page.settings.orientation = other(page.settings.orientation);
    ui.render();
  }

  return {
    page,
    engine,
    review,
    startReview,
    resume,
    tick,
    userMove,
    playLine,
    goTo,
    step,
    chooseNext,
    promote,
    deleteNode,
    setMode,
    newGame,
    settingsChanged,
    takeBack,
    setFen,
    importPgn,
    chooseGame,
    openShared,
    setAnalysing,
    startEditing,
    finishEditing,
    cancelEditing,
    flip,
    analyse,
    userToMove,
    clockOn,
  };
}
