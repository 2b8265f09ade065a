// A review of the Opera game of games.pgn with given scores, for the tests
// of what the review makes of it.
import { parseScore } from "../../page/review-rules.js";

// White's side, every position: 3... Bg4 a mistake, 7. Qb3 an inaccuracy,
// 9... b5 a blunder, 14... Qe6 lets a mate in (an inaccuracy by its fall).
const scores = `cp:20 cp:30 cp:25 cp:30 cp:60 cp:60 cp:190 cp:180 cp:200 cp:190 cp:200 cp:210 cp:230 cp:160
  cp:170 cp:170 cp:190 cp:200 cp:560 cp:580 cp:620 cp:610 cp:640 cp:680 cp:850 cp:900 cp:910 cp:930
  #6 #5 #2 #1 #1 #+0`
  .split(/\s+/)
  .map(parseScore);
// The best lines where the move played was not the best (from the position
// before the move), and their first moves; elsewhere the move played was.
const bestLines = { 5: "exd4 Qxd4 Nc6", 12: "O-O Nbd7", 17: "Nbd7 O-O-O h6", 27: "Qb4 Bxf6 gxf6 Qxb4" };
const bestUcis = { 5: "e5d4", 12: "e1g1", 17: "b8d7", 27: "e7b4" };

// The review's results over the game's line (review-line.js's).
export function operaResults(line) {
  return scores.map((score, i) => {
    if (i === line.moves.length) return { score, best: null, line: [] };
    const sans = bestLines[i]?.split(" ") ?? [line.moves[i].san];
    return { score, best: { uci: bestUcis[i] ?? line.moves[i].uci, san: sans[0] }, line: sans };
  });
}
