// What the annotated PGN of a review adds to the game, as the PGN writer of
// the game's moves takes it, in the conventions of lichess's exports that
// other tools read: after each main-line move its review NAG when judged
// ($6 ?!, $2 ?, $4 ??), then { [%eval 0.17] } (none after a move that
// mates), then for a judged move { Mistake. Nf3 was best. }, then the best
// line as a variation from the position before the move, up to 10 plies:
// (12. Nf3 Nc6 13. d4). And the tags: Annotator, WhiteAccuracy and
// BlackAccuracy (one decimal), WhiteACPL and BlackACPL.
import { LinePlies } from "./review-line.js";
import { GradeNags, evalText, isGraded } from "./review-rules.js";

// The additions: {tags, moves}. moves[i], for move i: {nags: [number],
// eval (text, or null), comment (or null), variation: [san] (empty when
// there is none)}. moves and summary are review-result.js's; results the
// record's; annotator the engine's name ("Kavo Ember KV2.10").
export function exportAdditions(line, results, moves, summary, annotator) {
  const tags = {};
  if (annotator) tags.Annotator = annotator;
  const sides = [
    ["white", "White"],
    ["black", "Black"],
  ].filter(([side]) => summary?.[side]);
  for (const [side, name] of sides) tags[`${name}Accuracy`] = summary[side].accuracy.toFixed(1);
  for (const [side, name] of sides) tags[`${name}ACPL`] = String(summary[side].loss);
  const additions = line.moves.map((_, i) => {
    const verdict = moves[i];
    const score = results[i + 1]?.score;
    const judged = isGraded(verdict?.judgement);
    return {
      nags: judged ? [GradeNags[verdict.judgement]] : [],
      eval: score && score.mate !== 0 ? evalText(score) : null,
      comment: judged ? verdict.comment : null,
      variation: judged ? verdict.line.slice(0, LinePlies) : [],
    };
  });
  return { tags, moves: additions };
}
