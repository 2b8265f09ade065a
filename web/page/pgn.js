// PGN out (the game's tags and its moves) and in (the tags and the main
// line of the first game of a text; comments, annotations and variations
// are read past).
import { INITIAL_FEN, createGame, lastPly, playMove, positionAt, sanMove } from "./game.js";

// The width of the move text's lines.
const PgnLineWidth = 79;
// The tags of the seven-tag roster, in their order, and the others kept.
const RosterTags = ["Event", "Site", "Date", "Round", "White", "Black", "Result"];
const KeptTags = [...RosterTags.filter((t) => t !== "Result"), "ECO", "WhiteElo", "BlackElo", "TimeControl"];

const quoted = (value) => `"${String(value).replaceAll("\\", "\\\\").replaceAll('"', '\\"')}"`;

// The PGN of the game. tags: the roster's values where the game has none of
// its own (the page's names for the players, today's date).
export function pgnText(game, tags) {
  const values = { ...tags, ...game.tags, Result: game.result };
  const names = [...RosterTags, ...Object.keys(values).filter((t) => !RosterTags.includes(t))];
  const head = names.map((name) => `[${name} ${quoted(values[name] ?? "?")}]`);
  if (game.startFen !== INITIAL_FEN) head.push(`[SetUp "1"]`, `[FEN ${quoted(game.startFen)}]`);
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
    if (current && current.length + word.length + 1 > PgnLineWidth) {
      lines.push(current);
      current = word;
    } else {
      current = current ? `${current} ${word}` : word;
    }
  }
  lines.push(current);
  return `${head.join("\n")}\n\n${lines.join("\n")}\n`;
}

const Results = ["1-0", "0-1", "1/2-1/2", "*"];

// The tags and the move text's words of the first game in the text.
function splitPgn(text) {
  const tags = new Map();
  const words = [];
  const lines = text.replace(/^\uFEFF/, "").split(/\r?\n/);
  let inMoves = false;
  for (const line of lines) {
    if (line.startsWith("%")) continue; // an escaped line
    const tag = line.trim().match(/^\[\s*(\w+)\s+"((?:[^"\\]|\\.)*)"\s*\]$/);
    if (tag) {
      if (inMoves) break; // the next game's tags
      tags.set(tag[1], tag[2].replace(/\\(.)/g, "$1"));
      continue;
    }
    if (line.trim()) inMoves = true;
    words.push(line);
  }
  return { tags, moveText: words.join("\n") };
}

// The main line's tokens: comments, variations, annotations, move numbers
// and the result dropped. Returns {sans, result, error}.
function mainLine(moveText) {
  const sans = [];
  let depth = 0;
  let result = null;
  const tokens = moveText.match(/\{[^}]*\}?|;[^\n]*|\(|\)|\$\d+|[^\s(){};]+/g) ?? [];
  for (const token of tokens) {
    if (token.startsWith("{") || token.startsWith(";") || token.startsWith("$")) continue;
    if (token === "(") depth++;
    else if (token === ")") depth = Math.max(0, depth - 1);
    else if (depth > 0) continue;
    else if (Results.includes(token)) {
      result = token;
      break;
    } else {
      // "12.", "12...", "12.e4": the number goes, the move stays
      const move = token.replace(/^\d+\.+/, "").replace(/[!?]+$/, "");
      if (move) sans.push({ token, san: move });
    }
  }
  return { sans, result };
}

// The game of a PGN text: {game, message}. game is null when nothing could
// be read; message says what was read past or why nothing was.
export function readPgn(text) {
  const { tags, moveText } = splitPgn(text);
  const { sans, result } = mainLine(moveText);
  if (!tags.size && !sans.length) return { game: null, message: "No PGN game found in that text." };
  const fen = tags.get("FEN") ?? INITIAL_FEN;
  const game = createGame(fen);
  if (!game) return { game: null, message: `The FEN tag is not a legal position: ${fen}` };
  let message = "";
  for (const { san } of sans) {
    const pos = positionAt(game, lastPly(game));
    const move = sanMove(pos, san);
    if (!move) {
      const number = `${pos.fullmoves}${pos.turn === "white" ? "." : "..."}`;
      message = `Move ${number} ${san} cannot be played here: the game is read up to the move before it.`;
      break;
    }
    playMove(game, move);
  }
  for (const name of KeptTags) if (tags.has(name)) game.tags[name] = tags.get(name);
  const declared = tags.get("Result") ?? result;
  if (!game.over && declared && declared !== "*" && !message) {
    game.result = declared;
    game.over = `Result: ${declared}`;
  }
  game.ply = 0;
  return { game, message };
}
