// What a review says about a game, from its line (review-line.js) and the
// results of its positions (review-run.js's record): each move's judgement
// with its comment and the best move, and the summary of each side. Pure:
// the page's move list, graph and summary panel read these, and the export
// writes them.
import { gameSummary, isGraded, judgeMoves, judgementComment } from "./review-rules.js";

// Each move's verdict, or null while a score around it is missing:
// {ply (of the position after the move), mover, number, san, judgement,
// mate, accuracy, loss, best ({uci, san} from the position before, or
// null), line (the best line, SAN), comment (for a judged move, else
// null)}. book[i]: move i is still in the opening book.
export function reviewMoves(line, results, book = []) {
  const scores = line.positions.map((_, i) => results[i]?.score ?? null);
  const facts = line.moves.map((move, i) => ({
    only: move.only,
    book: Boolean(book[i]),
    best: results[i]?.best?.uci === move.uci,
  }));
  return judgeMoves(line.positions[0].turn, scores, facts).map((judged, i) => {
    if (!judged) return null;
    const { best = null, line: bestLine = [] } = results[i];
    const { number, san } = line.moves[i];
    const comment = isGraded(judged.judgement) ? judgementComment(judged.judgement, judged.mate, best?.san) : null;
    return { ply: i + 1, number, san, ...judged, best, line: bestLine, comment };
  });
}

// The summary of each side (gameSummary's), once every position has its
// result; null before.
export function reviewSummary(line, results, moves) {
  if (line.positions.some((_, i) => !results[i]) || moves.some((m) => !m)) return null;
  return gameSummary(
    line.positions[0].turn,
    results.map((r) => r.score),
    moves,
  );
}
