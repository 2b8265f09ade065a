// What the page keeps across a reload (the settings, the game with its
// whole move tree, the clocks, the review of its main line and whether it
// was under way) in the browser's local storage, and the
// position in the address ("#fen=" with the FEN's spaces as underscores, as
// lichess writes it).
import {
  createGame,
  declareEnd,
  gameFromRecord,
  gameRecord,
  legalMove,
  mainEnd,
  mainline,
  playMove,
  positionAt,
} from "./game.js";

const StoreKey = "kavo-ember-page";
// 2: the game as a move tree. 1: its main line only, read still.
const StoreVersion = 2;

// What was kept, or null: {settings, game, user, control, clock, review}
// (review as kept: the page checks it against the game).
export function loadSaved(storage = globalThis.localStorage) {
  let saved;
  try {
    saved = JSON.parse(storage?.getItem(StoreKey) ?? "null");
  } catch {
    return null;
  }
  if (saved?.version !== StoreVersion && saved?.version !== 1) return null;
  let game = null;
  try {
    game = saved.version === 1 ? gameFromLine(saved.game) : gameFromRecord(saved.game);
  } catch {
    game = null; // a record changed by hand: the page starts afresh
  }
  return { ...saved, game: game ?? undefined };
}

// A game kept by the first version: its first position and its moves.
function gameFromLine(record) {
  const game = record && createGame(record.startFen, record.played ?? null);
  if (!game) return null;
  const origin = game.played ? "played" : "entered";
  for (const uci of record.moves ?? []) {
    const move = legalMove(positionAt(game, mainEnd(game)), uci);
    if (!move) return null;
    playMove(game, move, origin, mainEnd(game));
  }
  game.tags = { ...(record.tags ?? {}) };
  if (record.over && !game.over) declareEnd(game, record.over, record.result ?? "*");
  const line = mainline(game);
  game.current = line[Math.max(0, Math.min(line.length - 1, record.ply ?? line.length - 1))];
  return game;
}

export function save(page, storage = globalThis.localStorage) {
  const kept = {
    version: StoreVersion,
    settings: page.settings,
    game: gameRecord(page.game),
    user: page.user,
    control: page.control,
    clock: { white: page.clock.white, black: page.clock.black },
    review: page.review ? { record: page.review.record, running: page.review.running } : null,
  };
  try {
    storage?.setItem(StoreKey, JSON.stringify(kept));
  } catch {
    // storage full or refused: the page works on without it
  }
}

export const fenToHash = (fen) => `#fen=${fen.replaceAll(" ", "_")}`;

// The FEN of an address's hash, or null.
export function hashToFen(hash) {
  const found = /^#fen=(.+)$/.exec(hash ?? "");
  if (!found) return null;
  try {
    return decodeURIComponent(found[1]).replaceAll("_", " ");
  } catch {
    return null;
  }
}
