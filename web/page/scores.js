// Scores as the page shows them: the engine's score is from the side to
// move's view; the page speaks from White's.

// A mate as centipawns: beyond any real score, nearer mates larger.
export const MateCentipawns = 100000;
// The graph clips scores beyond this many pawns either way.
export const GraphLimitPawns = 10;
// The evaluation bar: White's share of it from a score, by the logistic
// curve of winning chances (the slope per centipawn at which +3 pawns gives
// White three quarters of the bar).
export const BarSlopePerCentipawn = 0.00368208;

const sideSign = (turn) => (turn === "white" ? 1 : -1);

// The score in centipawns from White's view; a mate as MateCentipawns
// less its distance, of the winner's sign.
export function whiteScore(turn, kind, score) {
  const sign = sideSign(turn);
  if (kind === "mate") {
    const mover = score > 0 ? MateCentipawns - score : -MateCentipawns - score;
    return sign * mover;
  }
  return sign * score;
}

// "+0.35", "-1.20", "#3" (White mates in 3), "#-2" (Black mates in 2).
export function scoreText(turn, kind, score) {
  const sign = sideSign(turn);
  if (kind === "mate") return `#${sign * score > 0 ? "" : "-"}${Math.abs(score)}`;
  const white = (sign * score) / 100;
  return (white > 0 ? "+" : "") + white.toFixed(2);
}

// The graph's value in pawns, clipped; null stays null (no score yet).
export function graphPawns(centipawns) {
  if (centipawns === null || centipawns === undefined) return null;
  return Math.max(-GraphLimitPawns, Math.min(GraphLimitPawns, centipawns / 100));
}

// White's share of the evaluation bar, 0 to 100.
export function barShare(centipawns) {
  if (centipawns >= MateCentipawns / 2) return 100;
  if (centipawns <= -MateCentipawns / 2) return 0;
  const chances = 2 / (1 + Math.exp(-BarSlopePerCentipawn * centipawns)) - 1;
  return 50 + 50 * chances;
}

// An engine's score as a node's evaluation: White's side, {cp} or {mate}
// (moves to mate, negative when Black mates), with its depth.
export function engineEval(turn, kind, score, depth) {
  const white = sideSign(turn) * score;
  const value = kind === "mate" ? { mate: white } : { cp: white };
  return depth ? { ...value, depth } : value;
}

// A node's evaluation in centipawns for the graph and the bar (a mate as
// MateCentipawns less its distance), or null.
export function evalCentipawns(ev) {
  if (!ev) return null;
  if ("mate" in ev) return ev.mate > 0 ? MateCentipawns - ev.mate : -MateCentipawns - ev.mate;
  return ev.cp;
}
