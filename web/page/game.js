// The game on the board: a move tree (its main line the game, the other
// lines variations), the node the board shows, and how the game stands.
// The rules and the notation are chessops's (rules.js).
import { INITIAL_FEN, lineEnd } from "./rules.js";
import {
  createTree,
  isMainline,
  lineEndOf,
  positionOf,
  treeAdd,
  treeFromRecord,
  treeMainline,
  treeNode,
  treePath,
  treeRecord,
  uciPath,
} from "./tree.js";

export {
  INITIAL_FEN,
  engineUci,
  fenOf,
  legalMove,
  legalMoveCount,
  positionFromFen,
  repetitionKey,
  sanMove,
  variationMoves,
  variationText,
} from "./rules.js";

// A game from its first position (a FEN), or null when that is not one the
// engine takes. played: the user's colour in a game against the engine,
// null for a position set up or a game read from a PGN.
export function createGame(fen = INITIAL_FEN, played = null) {
  const tree = createTree(fen);
  return tree ? gameOf(tree, played) : null;
}

// A game of a tree. declared: a result the game's record gives ({text,
// result}), standing while its main line ends where it ended then.
export function gameOf(tree, played = null, tags = {}, declared = null) {
  const game = {
    tree,
    current: tree.root, // the node on the board
    over: null, // the result text once the game has ended
    result: "*",
    played,
    tags, // the tags a PGN brought (players, event, date)
    declared: null, // {text, result, at (the main line's last node id)}
  };
  if (declared) declareEnd(game, declared.text, declared.result);
  settleEnd(game);
  return game;
}

export const mainEnd = (game) => lineEndOf(game.tree.root);
export const lastPly = (game) => mainEnd(game).ply - game.tree.root.ply;
export const atMainEnd = (game) => game.current === mainEnd(game);
export const positionAt = (game, node = game.current) => positionOf(node);
export const mainline = (game) => [game.tree.root, ...treeMainline(game.tree)];

// A result that stands at the main line's present end (a PGN's result, a
// loss on time) until the main line goes on.
export function declareEnd(game, text, result) {
  game.declared = { text, result, at: mainEnd(game).id };
  settleEnd(game);
}

// Sets the game's end from its main line.
export function settleEnd(game) {
  const end = mainEnd(game);
  const found = lineEnd(treePath(game.tree, end).map(positionOf));
  const declared = game.declared?.at === end.id ? game.declared : null;
  game.over = found?.text ?? declared?.text ?? null;
  game.result = found?.result ?? declared?.result ?? "*";
}

// How the line to a node stands there: {text, result} or null.
export const endAt = (game, node) => lineEnd(treePath(game.tree, node).map(positionOf));

// A legal move from a node (the board's by default): the node it leads to,
// made when new; the board shows it.
export function playMove(game, move, origin, from = game.current) {
  const node = treeAdd(game.tree, from, move, origin);
  game.current = node;
  if (isMainline(game.tree, node)) settleEnd(game);
  return node;
}

// The engine's "position" command for the line to a node.
export function positionCommand(game, node = game.current) {
  const moves = uciPath(game.tree, node);
  const start = game.tree.startFen;
  const base = start === INITIAL_FEN ? "position startpos" : `position fen ${start}`;
  return moves.length ? `${base} moves ${moves.join(" ")}` : base;
}

// What is kept of a game (as JSON), and the game again from it (null when
// the record does not give one).
export function gameRecord(game) {
  return {
    tree: treeRecord(game.tree),
    current: game.current.id,
    played: game.played,
    tags: game.tags,
    declared: game.declared,
  };
}

export function gameFromRecord(record) {
  const tree = treeFromRecord(record?.tree);
  if (!tree) return null;
  const game = gameOf(tree, record.played ?? null, { ...(record.tags ?? {}) });
  const declared = record.declared;
  if (declared?.text && treeNode(tree, declared.at) === mainEnd(game)) {
    game.declared = { text: String(declared.text), result: String(declared.result ?? "*"), at: declared.at };
    settleEnd(game);
  }
  game.current = treeNode(tree, record.current) ?? mainEnd(game);
  return game;
}
