// What the page keeps across a reload (the settings, the game, the clocks)
// in the browser's local storage, and the position in the address
// ("#fen=" with the FEN's spaces as underscores, as lichess writes it).
import { gameRecord, replayGame } from "./game.js";

const StoreKey = "kavo-ember-page";
const StoreVersion = 1;

// What was kept, or null: {settings, game, user, control, clock}.
export function loadSaved(storage = globalThis.localStorage) {
  let saved;
  try {
    saved = JSON.parse(storage?.getItem(StoreKey) ?? "null");
  } catch {
    return null;
  }
  if (saved?.version !== StoreVersion) return null;
  const game = saved.game ? replayGame(saved.game) : null;
  return { ...saved, game: game ?? undefined };
}

export function save(page, storage = globalThis.localStorage) {
  const kept = {
    version: StoreVersion,
    settings: page.settings,
    game: gameRecord(page.game),
    user: page.user,
    control: page.control,
    clock: { white: page.clock.white, black: page.clock.black },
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
