// The engine's "info" lines and the table of lines the page shows: always
// one whole set of a search's lines, best first.

const Figures = ["depth", "seldepth", "multipv", "nodes", "nps", "time", "hashfull"];

// One "info" line as an object: its figures, the score {scoreKind, score,
// bound} and the pv as a list of moves, where the line has them.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  const info = {};
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (word === "pv") {
      info.pv = words.slice(i + 1);
      break;
    }
    if (word === "string") break;
    if (word === "score") {
      info.scoreKind = words[++i];
      info.score = Number(words[++i]);
      if (words[i + 1] === "lowerbound" || words[i + 1] === "upperbound") info.bound = words[++i];
    } else if (Figures.includes(word)) {
      info[word] = Number(words[++i]);
    }
  }
  return info;
}

// A score as one number to order lines by, from the mover's view: mates
// beyond every centipawn score, nearer ones better.
function rank(line) {
  if (line.kind !== "mate") return line.score;
  return line.score > 0 ? 1e9 - line.score : -1e9 - line.score;
}

// The table for a position: wanted is how many lines a whole set has (the
// lines asked for, or fewer when the position has fewer moves). sets
// counts the sets shown.
export function createLineTable(wanted) {
  return { wanted, shown: [], incoming: [], sets: 0 };
}

// A new search of the same position: its lines replace the shown ones once
// they make a whole set.
export function tableNewSearch(table) {
  table.incoming = [];
}

// One line of the engine into the table; true when the shown set changed.
// A search's lines make a set once it has sent every line number; after
// that each line it sends takes its number's place (the engine sends the
// lines above the one a pass has just found, each at the depth it has
// reached), so a set may show two depths, the deeper lines first found.
export function tableAdd(table, info) {
  if (!info.pv?.length || !info.scoreKind || !(info.depth >= 1)) return false;
  const index = (info.multipv ?? 1) - 1;
  if (index < 0 || index >= table.wanted) return false;
  table.incoming[index] = {
    depth: info.depth,
    kind: info.scoreKind,
    score: info.score,
    bound: info.bound ?? null,
    pv: info.pv,
  };
  const set = wholeSet(table);
  if (!set) return false;
  table.shown = set;
  table.sets++;
  return true;
}

// The incoming lines when they are all there, each with its own first
// move, ordered best first (a stable sort: equal scores keep the engine's
// order).
function wholeSet(table) {
  const lines = table.incoming.slice(0, table.wanted);
  if (lines.length < table.wanted || lines.includes(undefined)) return null;
  if (new Set(lines.map((line) => line.pv[0])).size !== table.wanted) return null;
  return lines.sort((a, b) => rank(b) - rank(a));
}

// The depth of the shown set (its shallowest line), 0 while none is; and
// its deepest line's.
export const tableDepth = (table) => (table.shown.length ? Math.min(...table.shown.map((l) => l.depth)) : 0);
export const tableTopDepth = (table) => (table.shown.length ? Math.max(...table.shown.map((l) => l.depth)) : 0);
