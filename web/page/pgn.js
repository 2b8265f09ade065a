// PGN in and out. In: every game of a text (chessops's parser: tags with
// escaped quotes, CRLF, a byte-order mark, "%" escape lines, comments
// anywhere, nested variations, NAGs as "$n" and as "!?" suffixes), each
// read into a move tree with its comments, NAGs and the comment commands
// [%eval], [%clk], [%cal] and [%csl]. Out: lichess's export conventions,
// so other tools read it: NAGs as "$n", a comment's text then its commands,
// Black's move number again after a comment or a variation, lines under 80
// columns. The writer takes per-node additions (NAGs, a comment, a
// variation in standard notation) without changing the tree.
import { isMate, makeComment, parseComment, parsePgn, emptyHeaders } from "chessops/pgn";
import { makeSquare } from "chessops/util";
import { INITIAL_FEN, readFen } from "./rules.js";
import { createTree, positionOf, treeAddSan } from "./tree.js";

// The width of the move text's lines: under 80 columns.
const PgnLineWidth = 79;
// The tags of the seven-tag roster, in their order.
const RosterTags = ["Event", "Site", "Date", "Round", "White", "Black", "Result"];
// Tags the tree itself stands for: written from it, not kept.
const DerivedTags = ["Result", "SetUp", "FEN", "PlyCount"];
const Results = ["1-0", "0-1", "1/2-1/2"];
// The plies of a game's opening line in the chooser.
const OpeningPlies = 6;

const Colours = { G: "green", R: "red", Y: "yellow", B: "blue" };

// The games of a text, as chessops parses them (every game, its moves not
// yet checked).
export const parseGames = (text) => parsePgn(String(text ?? ""), emptyHeaders);

// The list a chooser shows: per game its index, players, result, event,
// date and opening line (the first moves as written).
export function gameList(games) {
  return games.map((game, index) => {
    const tag = (name) => game.headers.get(name) ?? "";
    const sans = [];
    for (const data of game.moves.mainline()) {
      if (sans.length === OpeningPlies) break;
      sans.push(data.san);
    }
    return {
      index,
      white: tag("White") || "?",
      black: tag("Black") || "?",
      result: Results.includes(tag("Result")) ? tag("Result") : "*",
      event: tag("Event"),
      date: tag("Date"),
      opening: numbered(sans, startPly(game.headers.get("FEN"))),
    };
  });
}

// "1. e4 e5 2. Nf3": SAN moves numbered from a ply.
function numbered(sans, ply) {
  return sans
    .map((san, i) => {
      const at = ply + i;
      const number = at % 2 === 0 ? `${at / 2 + 1}. ` : i === 0 ? `${(at + 1) / 2}... ` : "";
      return number + san;
    })
    .join(" ");
}

function startPly(fen) {
  const pos = fen ? readFen(fen).pos : null;
  return pos ? (pos.fullmoves - 1) * 2 + (pos.turn === "white" ? 0 : 1) : 0;
}

// One parsed game read into a tree: {tree, tags, result, message,
// complete}; tree is null when nothing could be read, message says why, or
// what was read past (a move that cannot be played ends its line there;
// complete is false when that cut the main line).
export function readGame(game) {
  const headers = game.headers;
  if (!headers.size && !game.moves.children.length && !game.comments?.length)
    return { tree: null, message: "No PGN game found in that text." };
  const variant = headers.get("Variant");
  if (variant && !/^(standard|chess|from position)$/i.test(variant))
    return { tree: null, message: `The game is of another variant (${variant}).` };
  const fen = headers.get("FEN") ?? INITIAL_FEN;
  const tree = createTree(fen);
  if (!tree) return { tree: null, message: `The FEN tag is not a legal position: ${fen}` };
  readComments(tree.root, game.comments ?? []);
  const cut = { main: "", variations: 0 };
  readChildren(tree, tree.root, game.moves, true, cut);
  const tags = {};
  for (const [name, value] of headers) if (!DerivedTags.includes(name)) tags[name] = value;
  const result = Results.includes(headers.get("Result")) ? headers.get("Result") : "*";
  const parts = [cut.main];
  if (cut.variations)
    parts.push(
      `${cut.variations === 1 ? "A variation" : `${cut.variations} variations`} cut at a move that cannot be played.`,
    );
  return { tree, tags, result, message: parts.filter(Boolean).join(" "), complete: !cut.main };
}

// The first game of a text: readGame of it, or no game.
export function readPgn(text) {
  const games = parseGames(text);
  if (!games.length) return { tree: null, message: "No PGN game found in that text." };
  return readGame(games[0]);
}

function readChildren(tree, node, parsed, main, cut) {
  parsed.children.forEach((child, index) => {
    const onMain = main && index === 0;
    const made = treeAddSan(tree, node, child.data.san, "imported");
    if (!made) {
      const pos = positionOf(node);
      const number = `${pos.fullmoves}${pos.turn === "white" ? "." : "..."}`;
      if (onMain)
        cut.main = `Move ${number} ${child.data.san} cannot be played here: the game is read up to the move before it.`;
      else cut.variations++;
      return;
    }
    made.nags = [...new Set([...made.nags, ...(child.data.nags ?? [])])];
    made.startComment = plainText(child.data.startingComments ?? []);
    readComments(made, child.data.comments ?? []);
    readChildren(tree, made, child, onMain, cut);
  });
}

const plainText = (comments) =>
  comments
    .map((c) => parseComment(c).text.replace(/\s+/g, " ").trim())
    .filter(Boolean)
    .join(" ");

// A node's comments: their plain text, and the commands as its fields.
function readComments(node, comments) {
  const texts = [];
  for (const raw of comments) {
    const comment = parseComment(raw);
    const text = comment.text.replace(/\s+/g, " ").trim();
    if (text) texts.push(text);
    for (const shape of comment.shapes.filter(Boolean)) {
      const orig = makeSquare(shape.from);
      const dest = shape.to === shape.from ? undefined : makeSquare(shape.to);
      node.shapes.push(dest ? { brush: shape.color, orig, dest } : { brush: shape.color, orig });
    }
    if (comment.clock !== undefined) node.clock = comment.clock;
    const ev = comment.evaluation;
    if (ev) {
      const value = isMate(ev) ? { mate: ev.mate } : { cp: Math.round(ev.pawns * 100) };
      node.eval = ev.depth ? { ...value, depth: ev.depth } : value;
    }
  }
  node.comment = [node.comment, ...texts].filter(Boolean).join(" ");
}

const quoted = (value) => `"${String(value).replaceAll("\\", "\\\\").replaceAll('"', '\\"')}"`;

// The PGN of a tree. options: tags (name -> value: the roster's missing
// ones written as "?"), result ("1-0", "0-1", "1/2-1/2" or "*"), evals
// (write the nodes' evaluations; off by default), annotate(node) -> null
// or {nags: [n], comment: text, variation: [SAN], eval} (the NAGs added to
// the node's own, and in place of its own $1 .. $6 when they hold one of
// those; the comment after the node's own; the variation, from the
// position before the node, after the node's own variations; eval, when
// given, an evaluation as a node holds one (or null) written in place of
// the node's own whether evals is set or not). The root's annotation may
// give an eval, written in the comment before the first move.
export function pgnText(tree, { tags = {}, result = "*", evals = false, annotate = () => null } = {}) {
  const values = { ...tags, Result: result };
  for (const name of DerivedTags.slice(1)) delete values[name];
  const names = [...RosterTags, ...Object.keys(values).filter((t) => !RosterTags.includes(t))];
  const head = names.map((name) => `[${name} ${quoted(values[name] ?? "?")}]`);
  if (tree.startFen !== INITIAL_FEN) head.push(`[SetUp "1"]`, `[FEN ${quoted(tree.startFen)}]`);
  const words = [];
  const context = { words, evals, annotate };
  pushComment(words, commentText(tree.root, false, annotate(tree.root)));
  writeLine(context, tree.root, true);
  words.push(result);
  return `${head.join("\n")}\n\n${wrap(words).join("\n")}\n`;
}

// The words of the line from after node: each move with what follows it,
// then its variations (the alternatives to it), then the line goes on.
function writeLine(context, node, forceNumber) {
  let force = forceNumber;
  for (let at = node; at.children.length; at = at.children[0]) {
    const [main, ...sidelines] = at.children;
    const extra = context.annotate(main) ?? null;
    force = writeMove(context, main, force, extra);
    for (const side of sidelines) {
      const first = context.words.length;
      writeLine(context, side, writeMove(context, side, true, context.annotate(side) ?? null));
      enclose(context.words, first);
      force = true;
    }
    if (extra?.variation?.length) {
      const first = context.words.length;
      context.words.push(...numberedWords(extra.variation, at.ply));
      enclose(context.words, first);
      force = true;
    }
  }
}

// The words from first on in brackets, joined to the first and the last.
function enclose(words, first) {
  words[first] = `(${words[first]}`;
  words[words.length - 1] += ")";
}

// One move with its NAGs and comments; true when the next move needs its
// number again (after a comment).
function writeMove({ words, evals }, node, forceNumber, extra) {
  let force = forceNumber;
  if (node.startComment) {
    pushComment(words, node.startComment);
    force = true;
  }
  const ply = node.ply - 1; // the position the move is made from
  if (ply % 2 === 0) words.push(`${ply / 2 + 1}. ${node.san}`);
  else if (force) words.push(`${(ply + 1) / 2}... ${node.san}`);
  else words.push(node.san);
  const added = extra?.nags ?? [];
  const judges = (nag) => nag >= 1 && nag <= 6; // the move's own quality: ! ? !! ?? !? ?!
  const own = added.some(judges) ? node.nags.filter((nag) => !judges(nag)) : node.nags;
  for (const nag of new Set([...own, ...added])) words.push(`$${nag}`);
  let commented = pushComment(words, commentText(node, evals, extra));
  if (extra?.comment) commented = pushComment(words, extra.comment) || commented;
  return commented;
}

// A variation given as SAN from the position at ply: its words, each move
// with its number.
function numberedWords(sans, ply) {
  return sans.map((san, i) => numbered([san], ply + i).replace(/^(\d+)\.\.\. /, i ? "" : "$1... "));
}

// The text of a node's comment with its commands, or "". extra: the
// node's annotation, whose eval stands in for the node's own.
function commentText(node, evals, extra) {
  const comment = { text: node.comment, shapes: node.shapes.map(commentShape) };
  if (node.clock !== null) comment.clock = node.clock;
  const shown = extra && "eval" in extra ? extra.eval : evals ? node.eval : null;
  // as lichess writes it: the score alone, without the depth it was found at
  if (shown) comment.evaluation = "mate" in shown ? { mate: shown.mate } : { pawns: shown.cp / 100 };
  return makeComment(comment).trim();
}

function commentShape(shape) {
  const color = Object.values(Colours).includes(shape.brush) ? shape.brush : "green";
  const from = squareIndex(shape.orig);
  return { color, from, to: shape.dest ? squareIndex(shape.dest) : from };
}

const squareIndex = (name) => name.charCodeAt(0) - 97 + 8 * (Number(name[1]) - 1);

// A comment as words, its commands each one word, the braces joined to
// the words beside them; false when there is none.
function pushComment(words, text) {
  const clean = String(text ?? "")
    .replaceAll("}", "")
    .replace(/\s+/g, " ")
    .trim();
  if (!clean) return false;
  const parts = clean.match(/\[%[^\]]*\]|\S+/g);
  parts[0] = `{ ${parts[0]}`;
  parts[parts.length - 1] += " }";
  words.push(...parts);
  return true;
}

function wrap(words) {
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
  if (current) lines.push(current);
  return lines;
}
