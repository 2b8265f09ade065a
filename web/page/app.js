// The page: play against Kavo Ember or analyse with it. The engine runs in a
// Web Worker (kavo.mjs); the board is chessground, the rules and the
// notation come from chessops, the evaluation graph is uPlot.
import {Chessground} from "@lichess-org/chessground";
import {Chess, normalizeMove} from "chessops/chess";
import {chessgroundDests} from "chessops/compat";
import {INITIAL_FEN, makeFen, parseFen} from "chessops/fen";
import {makeSanAndPlay} from "chessops/san";
import {makeSquare, parseSquare, parseUci} from "chessops/util";
import uPlot from "uplot";
import {engineNames, startEngine} from "./kavo.mjs";

const $ = (id) => document.getElementById(id);
const BookName = "user-book.bin";
const GraphLimit = 10; // pawns: the graph clips larger scores

// ---------------------------------------------------------------- the game

const game = {
  startFen: INITIAL_FEN,
  positions: [Chess.default()], // positions[i]: after i moves
  moves: [],                      // {uci, san}
  evals: [null],                  // evals[i]: the score of positions[i], White's view, centipawns
  ply: 0,                         // the position on the board
  over: null,                     // the result text once the game has ended
  result: "*",
  played: undefined,              // the user's colour in a game, null for a position set up
};

const settings = {
  mode: "play",
  userColor: "white",
  orientation: "white",
  timeMode: "move",
};

const clock = {white: 0, black: 0, running: null, last: 0, timer: 0};

function position(ply = game.ply) {
  return game.positions[ply];
}

function lastPly() {
  return game.moves.length;
}

// The key of a position for repetitions: the FEN without its two clocks.
function repetitionKey(pos) {
  return makeFen(pos.toSetup()).split(" ").slice(0, 4).join(" ");
}

// The end of the game at the last position, or null.
function gameEnd() {
  const pos = position(lastPly());
  if (pos.isCheckmate()) {
    const winner = pos.turn === "white" ? "Black" : "White";
    return {text: `Checkmate: ${winner} wins`, result: winner === "White" ? "1-0" : "0-1"};
  }
  if (pos.isStalemate()) return {text: "Stalemate: draw", result: "1/2-1/2"};
  if (pos.isInsufficientMaterial()) return {text: "Draw: insufficient material", result: "1/2-1/2"};
  if (pos.halfmoves >= 100) return {text: "Draw: fifty moves without capture or pawn move", result: "1/2-1/2"};
  const key = repetitionKey(pos);
  let seen = 0;
  for (let i = lastPly(); i >= 0 && seen < 3; i--) if (repetitionKey(game.positions[i]) === key) seen++;
  if (seen >= 3) return {text: "Draw: threefold repetition", result: "1/2-1/2"};
  return null;
}

// The engine's form of a move: castling as the king's two-square step.
function engineUci(pos, move) {
  let to = move.to;
  const piece = pos.board.get(move.from);
  if (piece?.role === "king" && pos.board[pos.turn].has(move.to)) to = move.to > move.from ? move.from + 2 : move.from - 2;
  const promotion = move.promotion ? {queen: "q", rook: "r", bishop: "b", knight: "n"}[move.promotion] : "";
  return makeSquare(move.from) + makeSquare(to) + promotion;
}

// A move in coordinate text, checked against the position; null if illegal.
function legalMove(pos, uci) {
  const parsed = parseUci(uci);
  if (!parsed || parsed.from === undefined) return null;
  const move = normalizeMove(pos, parsed);
  return pos.isLegal(move) ? move : null;
}

// Plays a legal move at the end of the game (moves after the board's
// position are dropped first, in analysis).
function playMove(move) {
  cutAt(game.ply);
  const pos = position().clone();
  const uci = engineUci(pos, move);
  const san = makeSanAndPlay(pos, move);
  game.moves.push({uci, san});
  game.positions.push(pos);
  game.evals.push(null);
  game.ply = lastPly();
  const end = gameEnd();
  game.over = end?.text ?? null;
  game.result = end?.result ?? "*";
  clockMoved(move);
}

function cutAt(ply) {
  if (ply >= lastPly()) return;
  game.moves.length = ply;
  game.positions.length = ply + 1;
  game.evals.length = ply + 1;
  game.over = null;
  game.result = "*";
}

function newGame(fen = INITIAL_FEN) {
  const setup = parseFen(fen);
  if (setup.isErr) return false;
  const pos = Chess.fromSetup(setup.value);
  if (pos.isErr) return false;
  game.startFen = makeFen(pos.value.toSetup());
  game.positions = [pos.value];
  game.moves = [];
  game.evals = [null];
  game.ply = 0;
  const end = gameEnd();
  game.over = end?.text ?? null;
  game.result = end?.result ?? "*";
  return true;
}

// ---------------------------------------------------------------- the engine

const engine = {
  worker: null,
  name: "kavo1",
  ready: false,
  searches: [],              // searches whose "bestmove" has not come, oldest first
  pendingOptions: new Map(), // options held back while a search runs
  book: null,                // the user's book file, put again into a new engine
  ownBook: false,
};

function log(line) {
  const pre = $("log");
  pre.textContent += line + "\n";
  if (pre.textContent.length > 20000) pre.textContent = pre.textContent.slice(-15000);
}

function send(line) {
  log("> " + line);
  engine.worker.postMessage(line);
}

function running() {
  return engine.searches.find((s) => !s.stopped);
}

function stopSearch() {
  const search = running();
  if (!search) return;
  search.stopped = true;
  send("stop");
}

// An option now, or with the next search when one runs (the engine ignores
// "setoption" during a search).
function setOption(name, value) {
  if (!engine.ready) return;
  if (engine.searches.length) engine.pendingOptions.set(name, value);
  else send(`setoption name ${name} value ${value}`);
}

function positionCommand(ply) {
  const moves = game.moves.slice(0, ply).map((m) => m.uci);
  const base = game.startFen === INITIAL_FEN ? "position startpos" : `position fen ${game.startFen}`;
  return moves.length ? `${base} moves ${moves.join(" ")}` : base;
}

function startSearch(search, goLine) {
  stopSearch();
  for (const [name, value] of engine.pendingOptions) send(`setoption name ${name} value ${value}`);
  engine.pendingOptions.clear();
  send(`setoption name MultiPV value ${search.multipv}`);
  send(positionCommand(search.ply));
  send(goLine);
  search.lines = [];
  search.nodes = 0;
  search.nps = 0;
  search.started = performance.now();
  engine.searches.push(search);
}

async function engineStart(name) {
  if (engine.worker) engine.worker.terminate();
  engine.searches = [];
  engine.pendingOptions.clear();
  engine.ready = false;
  engine.name = name;
  $("engine-status").textContent = `starting ${name}…`;
  const worker = await startEngine(name);
  engine.worker = worker;
  worker.addMessageListener((line) => {
    if (engine.worker === worker) engineLine(line);
  });
  worker.addErrorListener((line) => log("! " + line));
  send("uci");
}

async function engineReady() {
  engine.ready = true;
  if (engine.book) {
    await engine.worker.writeFile(BookName, engine.book);
    send(`setoption name BookFile value ${BookName}`);
  }
  if (engine.ownBook) send("setoption name OwnBook value true");
  send("isready");
}

async function engineIdle() {
  const threads = await engine.worker.threadCount();
  $("engine-status").textContent = `${engine.name} ready, ${threads} thread${threads > 1 ? "s" : ""}`;
  document.body.dataset.engine = engine.name;
  document.body.dataset.threads = String(threads);
  resume();
}

function engineLine(line) {
  if (!line.startsWith("info ") || line.includes(" pv ")) log(line);
  if (line === "uciok") engineReady();
  else if (line === "readyok" && document.body.dataset.engine !== engine.name) engineIdle();
  else if (line.startsWith("info ")) engineInfo(line);
  else if (line.startsWith("bestmove")) engineBestMove(line);
}

// One "info" line: a line of the search's MultiPV, or its progress.
function engineInfo(line) {
  const search = engine.searches[0];
  if (!search) return;
  const words = line.split(" ");
  const info = {};
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (word === "pv") {
      info.pv = words.slice(i + 1);
      break;
    }
    if (word === "score") {
      info.scoreKind = words[++i];
      info.score = Number(words[++i]);
    } else if (["depth", "seldepth", "multipv", "nodes", "nps", "time"].includes(word)) {
      info[word] = Number(words[++i]);
    }
  }
  // a stopped search's last lines may belong to a position no longer played
  if (search.stopped || search.ply > lastPly()) return;
  if (info.nodes !== undefined) search.nodes = info.nodes;
  if (info.nps !== undefined) search.nps = info.nps;
  else if (info.nodes !== undefined && info.time > 0) search.nps = Math.round((info.nodes * 1000) / info.time);
  if (info.pv && info.scoreKind) {
    const index = (info.multipv ?? 1) - 1;
    search.lines[index] = {depth: info.depth, kind: info.scoreKind, score: info.score, pv: info.pv};
    search.depth = info.depth;
    if (index === 0) {
      const white = whiteScore(position(search.ply), info.scoreKind, info.score);
      game.evals[search.ply] = white;
    }
  }
  scheduleRender();
}

function engineBestMove(line) {
  const search = engine.searches.shift();
  if (!search || search.stopped || search.kind !== "play") {
    scheduleRender();
    return;
  }
  const text = line.split(" ")[1];
  if (search.ply !== lastPly() || game.over) return;
  const move = legalMove(position(lastPly()), text);
  if (!move) {
    console.error(`engine move ${text} is not legal here`);
    return;
  }
  game.ply = lastPly();
  playMove(move);
  render();
}

// A score from the side to move's view as centipawns from White's; a mate
// as a large value of its sign.
function whiteScore(pos, kind, score) {
  const sign = pos.turn === "white" ? 1 : -1;
  if (kind === "mate") return sign * (score > 0 ? 100000 - score : -100000 - score);
  return sign * score;
}

function scoreText(pos, kind, score) {
  const sign = pos.turn === "white" ? 1 : -1;
  if (kind === "mate") return `#${sign * score > 0 ? "" : "-"}${Math.abs(score)}`;
  const white = (sign * score) / 100;
  return (white > 0 ? "+" : "") + white.toFixed(2);
}

// A variation in standard notation, numbered from its position.
function variationText(pos, uciMoves) {
  const board = pos.clone();
  const parts = [];
  for (const [i, uci] of uciMoves.entries()) {
    const move = legalMove(board, uci);
    if (!move) break;
    if (board.turn === "white") parts.push(`${board.fullmoves}.`);
    else if (i === 0) parts.push(`${board.fullmoves}…`);
    parts.push(makeSanAndPlay(board, move));
  }
  return parts.join(" ");
}

// ---------------------------------------------------------------- what runs

let analysing = false;

function userToMove() {
  return position(lastPly()).turn === settings.userColor;
}

// Starts whatever the state asks for: the engine's move in play, the
// analysis of the board's position in analysis.
function resume() {
  if (!engine.ready || document.body.dataset.engine !== engine.name) return;
  if (settings.mode === "play") {
    game.ply = lastPly();
    if (!game.over && !userToMove()) engineMove();
  } else if (analysing) {
    analyse();
  }
  render();
}

function engineMove() {
  const search = {kind: "play", ply: lastPly(), multipv: 1};
  let go;
  if (settings.timeMode === "move") {
    const seconds = Math.min(600, Math.max(0.1, Number($("movetime").value) || 1));
    go = `go movetime ${Math.round(seconds * 1000)}`;
  } else {
    const increment = Math.round(clockIncrement() * 1000);
    go = `go wtime ${Math.round(clock.white)} btime ${Math.round(clock.black)} winc ${increment} binc ${increment}`;
    clockRun();
  }
  startSearch(search, go);
}

function analyse() {
  const multipv = Number($("multipv").value);
  startSearch({kind: "analyse", ply: game.ply, multipv}, "go infinite");
}

// ---------------------------------------------------------------- clocks

function clockIncrement() {
  return Math.min(60, Math.max(0, Number($("clock-increment").value) || 0));
}

function clockReset() {
  const minutes = Math.min(180, Math.max(0.5, Number($("clock-minutes").value) || 5));
  clock.white = clock.black = minutes * 60000;
  clock.running = null;
}

function clockOn() {
  return settings.mode === "play" && settings.timeMode === "clock";
}

function clockRun() {
  if (!clockOn() || game.over) return;
  clock.running = position(lastPly()).turn;
  clock.last = performance.now();
}

function clockTick() {
  if (!clock.running || !clockOn() || game.over) return;
  const now = performance.now();
  clock[clock.running] -= now - clock.last;
  clock.last = now;
  if (clock[clock.running] <= 0) {
    clock[clock.running] = 0;
    const loser = clock.running === "white" ? "White" : "Black";
    game.over = `${loser} lost on time`;
    game.result = loser === "White" ? "0-1" : "1-0";
    clock.running = null;
    stopSearch();
    render();
  }
  renderClocks();
}

function clockMoved(move) {
  if (!clockOn() || !move) return;
  const mover = position(lastPly() - 1).turn;
  clockTick();
  clock[mover] += clockIncrement() * 1000;
  clock.running = null;
  if (!game.over) clockRun();
}

function clockText(ms) {
  const tenths = Math.max(0, Math.floor(ms / 100));
  const minutes = Math.floor(tenths / 600);
  const seconds = Math.floor((tenths % 600) / 10);
  return `${minutes}:${String(seconds).padStart(2, "0")}${minutes < 1 ? "." + (tenths % 10) : ""}`;
}

function renderClocks() {
  const top = settings.orientation === "white" ? "black" : "white";
  const bottom = top === "white" ? "black" : "white";
  for (const [id, color] of [["clock-top", top], ["clock-bottom", bottom]]) {
    const element = $(id);
    element.textContent = clockOn() ? clockText(clock[color]) : "";
    element.classList.toggle("running", clock.running === color);
  }
}

// ---------------------------------------------------------------- the board

let ground;
let pendingPromotion = null;

function boardConfig() {
  const pos = position();
  const atEnd = game.ply === lastPly();
  // in analysis any position that is not the end of a game takes a move
  const movable = settings.mode === "analyse" ? !pos.isEnd() : !game.over && atEnd && userToMove();
  const last = game.ply > 0 ? game.moves[game.ply - 1].uci : null;
  return {
    fen: makeFen(pos.toSetup()),
    orientation: settings.orientation,
    turnColor: pos.turn,
    check: pos.isCheck() ? pos.turn : false,
    lastMove: last ? [last.slice(0, 2), last.slice(2, 4)] : undefined,
    movable: {
      free: false,
      color: movable ? pos.turn : undefined,
      dests: movable ? chessgroundDests(pos) : new Map(),
      showDests: true,
    },
  };
}

function userMove(orig, dest) {
  const pos = position();
  const from = parseSquare(orig);
  const to = parseSquare(dest);
  const piece = pos.board.get(from);
  const lastRank = pos.turn === "white" ? 7 : 0;
  if (piece?.role === "pawn" && to >> 3 === lastRank) {
    askPromotion(from, to);
    return;
  }
  finishUserMove({from, to});
}

function askPromotion(from, to) {
  pendingPromotion = {from, to};
  const chooser = $("promotion");
  chooser.replaceChildren();
  const white = position().turn === "white";
  const symbols = white ? {queen: "♕", rook: "♖", bishop: "♗", knight: "♘"}
                        : {queen: "♛", rook: "♜", bishop: "♝", knight: "♞"};
  for (const role of ["queen", "rook", "bishop", "knight"]) {
    const button = document.createElement("button");
    button.textContent = symbols[role];
    button.title = role;
    button.dataset.role = role;
    button.style.fontSize = "2.6rem";
    button.onclick = () => {
      chooser.hidden = true;
      const move = {...pendingPromotion, promotion: role};
      pendingPromotion = null;
      finishUserMove(move);
    };
    chooser.append(button);
  }
  chooser.hidden = false;
}

function finishUserMove(raw) {
  const pos = position();
  const move = normalizeMove(pos, raw);
  if (!pos.isLegal(move)) {
    render();
    return;
  }
  if (settings.mode === "play") {
    stopSearch();
    if (clockOn() && !clock.running) clockRun();
  }
  playMove(move);
  if (settings.mode === "play") {
    if (!game.over) engineMove();
  } else if (analysing) {
    analyse();
  }
  render();
}

// ---------------------------------------------------------------- rendering

let renderQueued = false;

function scheduleRender() {
  if (renderQueued) return;
  renderQueued = true;
  requestAnimationFrame(() => {
    renderQueued = false;
    renderAnalysis();
    renderGraph();
  });
}

function render() {
  ground.set(boardConfig());
  renderMoves();
  renderStatus();
  renderAnalysis();
  renderGraph();
  renderClocks();
  $("pgn").value = pgnText();
  $("fen").value = settings.mode === "analyse" && document.activeElement !== $("fen")
      ? makeFen(position().toSetup()) : $("fen").value;
  $("take-back").disabled = settings.mode !== "play" || lastPly() === 0;
}

function renderMoves() {
  const list = $("moves");
  list.replaceChildren();
  let item = null;
  game.moves.forEach((move, index) => {
    const pos = game.positions[index];
    const white = pos.turn === "white";
    if (white || !item) {
      item = document.createElement("li");
      const number = document.createElement("b");
      number.textContent = `${pos.fullmoves}.${white ? "" : " …"}`;
      item.append(number);
      list.append(item);
    }
    const span = document.createElement("span");
    span.textContent = move.san;
    span.dataset.ply = String(index + 1);
    if (index + 1 === game.ply) span.classList.add("current");
    span.onclick = () => goToPly(index + 1);
    item.append(span, " ");
  });
  list.scrollTop = list.scrollHeight;
}

function renderStatus() {
  let text;
  if (game.over) text = game.over;
  else if (settings.mode === "analyse") text = analysing ? "Analysing" : "Analysis stopped";
  else if (userToMove()) text = "Your move";
  else text = "Kavo is thinking…";
  $("status").textContent = text;
}

function renderAnalysis() {
  const body = $("lines").tBodies[0];
  const search = engine.searches.find((s) => s.kind === "analyse" && !s.stopped) ??
      (settings.mode === "analyse" ? lastAnalysis : engine.searches[0]);
  if (search && search.kind === "analyse") lastAnalysis = search;
  body.replaceChildren();
  const summary = $("search-summary");
  if (!search) {
    summary.textContent = "";
    return;
  }
  const pos = position(search.ply);
  if (!pos) return;
  for (const [index, line] of search.lines.entries()) {
    if (!line) continue;
    const row = body.insertRow();
    row.insertCell().textContent = String(index + 1);
    row.insertCell().textContent = String(line.depth);
    const score = row.insertCell();
    score.className = "score";
    score.textContent = scoreText(pos, line.kind, line.score);
    const pv = row.insertCell();
    pv.className = "pv";
    pv.textContent = variationText(pos, line.pv);
  }
  const knps = search.nps ? `${(search.nps / 1000).toFixed(0)} kN/s` : "";
  summary.textContent = search.depth ? `depth ${search.depth} · ${knps}` : knps;
}

let lastAnalysis = null;
let plot = null;

function graphData() {
  const xs = game.evals.map((_, i) => i);
  const ys = game.evals.map((v) => v === null ? null : Math.max(-GraphLimit, Math.min(GraphLimit, v / 100)));
  return [xs, ys];
}

function renderGraph() {
  const box = $("graph");
  const data = graphData();
  box.dataset.points = String(data[1].filter((v) => v !== null).length);
  const width = Math.max(280, box.clientWidth || 480);
  if (!plot) {
    plot = new uPlot({
      width,
      height: 160,
      legend: {show: false},
      cursor: {show: true, drag: {x: false, y: false}},
      scales: {x: {time: false, range: (_, min, max) => [0, Math.max(20, max)]},
               y: {range: [-GraphLimit, GraphLimit]}},
      axes: [{label: "ply", size: 32}, {label: "pawns (White)", size: 48}],
      series: [{}, {stroke: "#7a4b1f", fill: "rgba(122,75,31,0.15)", width: 2, spanGaps: true}],
    }, data, box);
  } else {
    if (Math.abs(plot.width - width) > 4) plot.setSize({width, height: 160});
    plot.setData(data);
  }
}

function pgnText() {
  const date = new Date().toISOString().slice(0, 10).replaceAll("-", ".");
  const engineTitle = `Kavo Ember (${engine.name})`;
  const played = game.played ?? settings.userColor;
  const white = game.played === null ? "?" : played === "white" ? "You" : engineTitle;
  const black = game.played === null ? "?" : played === "black" ? "You" : engineTitle;
  const tags = [["Event", game.played === null ? "Analysis" : "Game against Kavo Ember"], ["Site", "Kavo Ember page"],
                ["Date", date], ["White", white], ["Black", black], ["Result", game.result]];
  if (game.startFen !== INITIAL_FEN) tags.push(["SetUp", "1"], ["FEN", game.startFen]);
  const head = tags.map(([k, v]) => `[${k} "${v.replaceAll("\\", "\\\\").replaceAll('"', '\\"')}"]`).join("\n");
  const words = [];
  game.moves.forEach((move, index) => {
    const pos = game.positions[index];
    if (pos.turn === "white") words.push(`${pos.fullmoves}.`);
    else if (index === 0) words.push(`${pos.fullmoves}...`);
    words.push(move.san);
  });
  words.push(game.result);
  const lines = [];
  let current = "";
  for (const word of words) {
    if (current && current.length + word.length + 1 > 79) {
      lines.push(current);
      current = word;
    } else {
      current = current ? `${current} ${word}` : word;
    }
  }
  lines.push(current);
  return `${head}\n\n${lines.join("\n")}\n`;
}

// ---------------------------------------------------------------- controls

function goToPly(ply) {
  if (settings.mode !== "analyse") return;
  game.ply = Math.max(0, Math.min(lastPly(), ply));
  if (analysing) analyse();
  render();
}

function setMode(mode) {
  if (settings.mode === mode) return;
  settings.mode = mode;
  for (const tab of document.querySelectorAll(".tab")) tab.classList.toggle("active", tab.dataset.mode === mode);
  $("play-panel").hidden = mode !== "play";
  $("analyse-panel").hidden = mode !== "analyse";
  stopSearch();
  if (mode === "analyse") {
    clock.running = null;
    analysing = true;
  } else {
    analysing = false;
    cutAt(game.ply);
    const end = gameEnd();
    game.over = end?.text ?? null;
    game.result = end?.result ?? "*";
    clockReset();
  }
  resume();
  render();
}

function startNewGame() {
  stopSearch();
  newGame();
  game.played = settings.userColor;
  clockReset();
  settings.orientation = settings.userColor;
  lastAnalysis = null;
  resume();
  render();
}

function takeBack() {
  if (settings.mode !== "play" || lastPly() === 0) return;
  stopSearch();
  let ply = lastPly() - 1;
  while (ply > 0 && game.positions[ply].turn !== settings.userColor) ply--;
  if (game.positions[ply].turn !== settings.userColor) ply = lastPly() - 1;
  cutAt(ply);
  game.ply = ply;
  clock.running = null;
  resume();
  render();
}

function setFen() {
  const text = $("fen").value.trim();
  stopSearch();
  if (!newGame(text)) {
    $("status").textContent = "That FEN is not a legal position.";
    return;
  }
  game.played = null;
  lastAnalysis = null;
  resume();
  render();
}

async function loadBook(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  engine.book = bytes;
  const ok = await engine.worker.writeFile(BookName, bytes);
  if (!ok) {
    $("book-status").textContent = `Could not load ${file.name}.`;
    return;
  }
  setOption("BookFile", BookName);
  const entries = Math.floor(bytes.length / 16);
  $("book-status").textContent = `${file.name} loaded (${entries} ${entries === 1 ? "entry" : "entries"}); ` +
      (engine.ownBook ? "the engine plays from it." : "turn on Own book to play from it.");
}

function savePgn() {
  const blob = new Blob([pgnText()], {type: "application/x-chess-pgn"});
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = "kavo-game.pgn";
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

function setupControls() {
  for (const tab of document.querySelectorAll(".tab")) tab.onclick = () => setMode(tab.dataset.mode);
  $("new-game").onclick = startNewGame;
  $("take-back").onclick = takeBack;
  $("flip").onclick = () => {
    settings.orientation = settings.orientation === "white" ? "black" : "white";
    render();
  };
  $("side").onchange = () => {
    settings.userColor = $("side").value;
    startNewGame();
  };
  $("time-mode").onchange = () => {
    settings.timeMode = $("time-mode").value;
    $("per-move-row").hidden = settings.timeMode !== "move";
    $("clock-row").hidden = settings.timeMode !== "clock";
    startNewGame();
  };
  $("clock-minutes").onchange = () => clockOn() && startNewGame();
  $("clock-increment").onchange = () => clockOn() && startNewGame();
  $("set-fen").onclick = setFen;
  $("fen").onkeydown = (event) => event.key === "Enter" && setFen();
  $("go").onclick = () => {
    analysing = true;
    analyse();
    render();
  };
  $("stop").onclick = () => {
    analysing = false;
    stopSearch();
    render();
  };
  $("multipv").onchange = () => analysing && analyse();
  $("book-file").onchange = () => $("book-file").files[0] && loadBook($("book-file").files[0]);
  $("own-book").onchange = () => {
    engine.ownBook = $("own-book").checked;
    setOption("OwnBook", engine.ownBook ? "true" : "false");
    if (settings.mode === "analyse" && analysing) analyse();
  };
  $("copy-pgn").onclick = async () => {
    try {
      await navigator.clipboard.writeText(pgnText());
      $("copy-pgn").textContent = "Copied";
    } catch {
      $("pgn").select();
    }
    setTimeout(() => ($("copy-pgn").textContent = "Copy"), 1500);
  };
  $("save-pgn").onclick = savePgn;
  document.addEventListener("keydown", (event) => {
    if (settings.mode !== "analyse" || event.target.tagName === "INPUT") return;
    if (event.key === "ArrowLeft") goToPly(game.ply - 1);
    if (event.key === "ArrowRight") goToPly(game.ply + 1);
  });
  window.addEventListener("resize", () => renderGraph());
}

function setupEngines() {
  const names = engineNames();
  const select = $("engine");
  for (const name of ["kavo1", "kavo2"]) {
    const option = document.createElement("option");
    option.value = name;
    option.textContent = name === "kavo1" ? "kavo1 (one thread)" : "kavo2 (two threads)";
    option.disabled = !names.includes(name);
    select.append(option);
  }
  const wanted = new URLSearchParams(location.search).get("engine");
  const first = names.includes(wanted) ? wanted : names.at(-1);
  select.value = first;
  if (!names.includes("kavo2")) {
    const notice = $("isolation");
    notice.hidden = false;
    notice.textContent = "This page is not cross-origin isolated, so kavo2 (two threads, which need " +
        "SharedArrayBuffer) cannot run here: kavo1 plays instead.";
  }
  select.onchange = () => {
    document.body.dataset.engine = "";
    engineStart(select.value);
  };
  engineStart(first);
}

function main() {
  clockReset();
  ground = Chessground($("board"), {
    ...boardConfig(),
    animation: {enabled: true, duration: 150},
    premovable: {enabled: false},
    draggable: {enabled: true, showGhost: true},
    events: {move: userMove},
  });
  setupControls();
  setupEngines();
  setInterval(clockTick, 100);
  render();
}

main();
