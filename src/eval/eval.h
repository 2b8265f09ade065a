// Static evaluation from the side to move's point of view.
#pragma once

#include "eval/eval_caches.h"
#include "eval/material.h"
#include "eval/pawn.h"
#include "position/board.h"

int evaluate(EvalCaches& caches, const Board& board, int alpha, int beta);

// The evaluation's term groups, in the order it adds them.
enum EvalTerm {
    TermMaterial,
    TermPieceSquare,
    TermPawnStructure,
    TermTempo,
    TermPatterns,
    TermKingShelter,
    TermPassedPawns,
    TermKingAttack,
    TermActivity,
    TermCount
};

// Where the evaluation stopped: after every step, at a draw by the scales,
// or at one of its two early exits far outside the window.
enum class EvalExit { Complete, DrawScales, FirstLazyExit, SecondLazyExit };

struct EvalPair {
    int opening, endgame;
};

// What one evaluation met and added, filled by evaluate_traced. Terms are
// as added to the score: weighted, White's point of view. A term after an
// early exit stays 0.
struct EvalTrace {
    MaterialInfo material; // the entries read from the caches
    PawnInfo pawns;
    EvalPair term[TermCount];
    // The sums the weighted terms come from, per colour from that colour's
    // point of view (the shelter a penalty).
    int shelter[2];
    EvalPair passed[2];
    int attack[2];
    EvalPair activity[2];
    int scale[2];  // the working draw scales, sixteenths (unused by an early exit)
    int mixed;     // opening and endgame mixed by the phase, before scaling
    EvalExit exit; // where the value was returned
    int value;     // the value evaluate returns, side to move's view
};

// evaluate, filling the trace on the way; the same code as evaluate, which
// is compiled without the tracing.
int evaluate_traced(EvalCaches& caches, const Board& board, int alpha, int beta, EvalTrace& trace);
