// The game review's rules, as pure functions over scores: winning chances,
// a move's judgement, accuracy and loss in centipawns, and each side's
// accuracy over a game. They follow the figures lichess publishes, so that
// players can compare. No engine, no board: a score is plain data.
//
// A score is from White's side, as JSON keeps it:
//   {cp: 17}                       centipawns
//   {mate: 3, winner: "white"}     the winner mates in 3 moves ("#3"; "#-3"
//                                  for Black)
//   {mate: 0, winner: "black"}     the side to move is mated ("#-0": Black
//                                  gave mate; "#+0": White did)
// A stalemate or another drawn end scores {cp: 0}.
//
// Moves are counted from 0: move i leads from position i to position i + 1,
// and its mover is the start side when i is even.

// lichess's curve of winning chances, per centipawn.
export const ChancesSlope = 0.00368208;
// Centipawn scores are held to this either way (a mate counts as it too)
// for the chances and for the loss.
export const ScoreLimit = 1000;
// Falls in the mover's winning chances (-1 .. 1) that make a move an
// inaccuracy, a mistake or a blunder.
export const Falls = { blunder: 0.3, mistake: 0.2, inaccuracy: 0.1 };
export const Grades = ["inaccuracy", "mistake", "blunder"];
export const GradeNags = { inaccuracy: 6, mistake: 2, blunder: 4 };
export const GradeSymbols = { inaccuracy: "?!", mistake: "?", blunder: "??" };
const GradeWords = { inaccuracy: "Inaccuracy", mistake: "Mistake", blunder: "Blunder" };
const MateWords = { created: "Checkmate is now unavoidable", lost: "Lost forced checkmate sequence" };

export const otherSide = (side) => (side === "white" ? "black" : "white");
export const moverOf = (startSide, move) => (move % 2 === 0 ? startSide : otherSide(startSide));
const isMate = (score) => score.mate !== undefined;
const mateFor = (score, side) => isMate(score) && score.winner === side;
const held = (value, low, high) => Math.max(low, Math.min(high, value));

// A score from the engine's "score cp N" or "score mate N" (the side to
// move's view) in a position where turn is to move.
export function engineScore(turn, kind, value) {
  if (kind !== "mate") return { cp: (turn === "white" ? value : -value) || 0 };
  const winner = value > 0 ? turn : otherSide(turn);
  return { mate: Math.abs(value), winner };
}

// Whether a value is a score as above (a kept record is outside input).
export function isScore(score) {
  if (Number.isInteger(score?.cp)) return score.mate === undefined;
  return Number.isInteger(score?.mate) && score.mate >= 0 && (score.winner === "white" || score.winner === "black");
}

// The text of the table of cases: "cp:20", "#3", "#-3", "#+0", "#-0"; and
// the [%eval] form of a PGN: "0.17", "-1.50", "#3". null if unreadable.
export function parseScore(text) {
  const t = String(text).trim();
  let found = t.match(/^cp:(-?\d+)$/);
  if (found) return { cp: Number(found[1]) };
  found = t.match(/^#([+-]?)(\d+)$/);
  if (found) return { mate: Number(found[2]), winner: found[1] === "-" ? "black" : "white" };
  found = t.match(/^[+-]?(\d+\.?\d*|\.\d+)$/);
  return found ? { cp: Math.round(Number(t) * 100) } : null;
}

// The score as the table of cases writes it.
export function scoreText(score) {
  if (!isMate(score)) return `cp:${score.cp}`;
  const sign = score.winner === "white" ? (score.mate === 0 ? "+" : "") : "-";
  return `#${sign}${score.mate}`;
}

// The [%eval] of a PGN: pawns with two decimals, or "#3" / "#-3".
export function evalText(score) {
  if (isMate(score)) return `#${score.winner === "white" ? "" : "-"}${score.mate}`;
  const text = (score.cp / 100).toFixed(2);
  return text === "-0.00" ? "0.00" : text;
}

// The score in centipawns, held to the limit; a mate as the limit for its
// winner.
export function heldCentipawns(score) {
  if (isMate(score)) return score.winner === "white" ? ScoreLimit : -ScoreLimit;
  return held(score.cp, -ScoreLimit, ScoreLimit);
}

// White's winning chances, -1 .. 1; a mate (any, a mated position too) is
// +1 or -1 for its winner.
export function winningChances(score) {
  if (isMate(score)) return score.winner === "white" ? 1 : -1;
  return 2 / (1 + Math.exp(-ChancesSlope * heldCentipawns(score))) - 1;
}

// White's Win%, 0 .. 100.
export const winPercent = (score) => 50 + 50 * winningChances(score);

const moverChances = (score, mover) => (mover === "white" ? 1 : -1) * winningChances(score);
const moverPercent = (score, mover) => 50 + 50 * moverChances(score, mover);

// A move's accuracy from the mover's Win% before and after it, 0 .. 100.
export function accuracyFromPercents(before, after) {
  return held(103.1668 * Math.exp(-0.04354 * (before - after)) - 3.1669, 0, 100);
}

export const moveAccuracy = (mover, before, after) =>
  accuracyFromPercents(moverPercent(before, mover), moverPercent(after, mover));

// A move's loss in centipawns from the mover's side, never below 0.
export function moveLoss(mover, before, after) {
  const sign = mover === "white" ? 1 : -1;
  return Math.max(0, sign * (heldCentipawns(before) - heldCentipawns(after)));
}

function gradeOf(fall) {
  if (fall >= Falls.blunder) return "blunder";
  if (fall >= Falls.mistake) return "mistake";
  return fall >= Falls.inaccuracy ? "inaccuracy" : null;
}

// The mate a move allowed or let slip, from the mover's side: "created" (no
// mate for either side before, a mate against the mover after) or "lost"
// (a mate for the mover before, none or one against the mover after);
// null otherwise. A mate kept, delayed or shortened is neither: searches at
// a budget give mate lengths that wander.
export function mateChange(mover, before, after) {
  const against = mateFor(after, otherSide(mover));
  if (!isMate(before) && against) return "created";
  if (mateFor(before, mover) && !mateFor(after, mover)) return "lost";
  return null;
}

// A move's judgement. move: {mover, before, after, only, book, best}:
// only, the only legal move; book, a move still in the opening book; best,
// the move the search of the position before found best. Returns
// {judgement: "none" | "book" | "inaccuracy" | "mistake" | "blunder",
// mate: "created" | "lost" | null, accuracy, loss}. Accuracy and loss count
// for every move, judged or not.
export function judgeMove({ mover, before, after, only = false, book = false, best = false }) {
  const figures = { accuracy: moveAccuracy(mover, before, after), loss: moveLoss(mover, before, after) };
  const givesMate = isMate(after) && after.mate === 0;
  if (book && !givesMate) return { judgement: "book", mate: null, ...figures };
  if (givesMate || only || best) return { judgement: "none", mate: null, ...figures };
  const fall = moverChances(before, mover) - moverChances(after, mover);
  const mate = mateChange(mover, before, after);
  const grade = gradeOf(fall) ?? (mate ? "inaccuracy" : "none");
  return { judgement: grade, mate, ...figures };
}

// The comment of a judged move: "Mistake. Nf3 was best.",
// "Checkmate is now unavoidable. Nf3 was best."; null for a move not judged.
export function judgementComment(judgement, mate, bestSan) {
  const words = mate ? MateWords[mate] : GradeWords[judgement];
  if (!GradeWords[judgement] || !words) return null;
  return bestSan ? `${words}. ${bestSan} was best.` : `${words}.`;
}

export const isGraded = (judgement) => Grades.includes(judgement);

// The population standard deviation.
function deviation(values) {
  const mean = values.reduce((sum, v) => sum + v, 0) / values.length;
  return Math.sqrt(values.reduce((sum, v) => sum + (v - mean) ** 2, 0) / values.length);
}

// Each move's weight in a side's accuracy: the volatility of White's Win%
// around it, so that a game's quiet stretch does not hide its one decisive
// error. percents: White's Win% of every position, the start first.
export function volatilityWeights(percents) {
  const moves = percents.length - 1;
  const window = held(Math.floor(moves / 10), 2, 8);
  const first = percents.slice(0, window);
  const windows = Array(Math.max(0, Math.min(window, percents.length) - 2)).fill(first);
  if (percents.length <= window) windows.push(percents);
  else for (let i = 0; i + window <= percents.length; i++) windows.push(percents.slice(i, i + window));
  return windows.slice(0, moves).map((values) => held(deviation(values), 0.5, 12));
}

// A side's accuracy over a game: the mean of its moves' accuracies weighted
// by volatility, and their harmonic mean (which punishes a single blunder),
// averaged: lichess's figure.
function sideAccuracy(moves) {
  const sum = (values) => values.reduce((total, v) => total + v, 0);
  const weighted = sum(moves.map((m) => m.accuracy * m.weight)) / sum(moves.map((m) => m.weight));
  const harmonic = moves.length / sum(moves.map((m) => 1 / Math.max(1, m.accuracy)));
  return (weighted + harmonic) / 2;
}

// The summary of a game: for each side {accuracy, inaccuracy, mistake,
// blunder, loss, moves}, or null for a side without a move; loss is the
// side's average loss in centipawns, rounded (a half up). scores: every
// position's score, the start first; judgements: judgeMoves's, complete.
// Every move counts in accuracy and loss, book and only moves too.
export function gameSummary(startSide, scores, judgements) {
  const weights = volatilityWeights(scores.map(winPercent));
  const summary = { white: null, black: null };
  for (const side of ["white", "black"]) {
    const moves = judgements.flatMap((j, i) => (moverOf(startSide, i) === side ? [{ ...j, weight: weights[i] }] : []));
    if (!moves.length) continue;
    const count = (grade) => moves.filter((m) => m.judgement === grade).length;
    summary[side] = {
      accuracy: sideAccuracy(moves),
      inaccuracy: count("inaccuracy"),
      mistake: count("mistake"),
      blunder: count("blunder"),
      loss: Math.round(moves.reduce((total, m) => total + m.loss, 0) / moves.length),
      moves: moves.length,
    };
  }
  return summary;
}

// Every move's judgement, {mover, ...judgeMove}, from the scores of the
// positions around it; null for a move whose scores are not both known yet
// (a review under way). facts[i] (optional): {only, book, best} of move i.
export function judgeMoves(startSide, scores, facts = []) {
  const judgements = [];
  for (let i = 0; i + 1 < scores.length; i++) {
    const mover = moverOf(startSide, i);
    const [before, after] = [scores[i], scores[i + 1]];
    judgements.push(before && after ? { mover, ...judgeMove({ mover, before, after, ...facts[i] }) } : null);
  }
  return judgements;
}

// Stepping through the mistakes: from the position at ply (0 the start),
// the ply of the position after the next (step 1) or the previous (step -1)
// move judged an inaccuracy, a mistake or a blunder (book moves and moves
// not judged are passed by), of either side or of side alone when given,
// of the grades given (all three by default); null when there is none.
// judgements[i] is move i, which leads to the position at ply i + 1.
export function mistakePly(judgements, ply, step, { side = null, grades = Grades } = {}) {
  const stops = (i) => grades.includes(judgements[i]?.judgement) && (!side || judgements[i].mover === side);
  for (let i = step > 0 ? ply : ply - 2; i >= 0 && i < judgements.length; i += step > 0 ? 1 : -1)
    if (stops(i)) return i + 1;
  return null;
}
