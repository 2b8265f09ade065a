// Acting on a changed option: the book, the evaluation's weights and the
// piece-square table. Runs only while no search runs.
#include "protocol/option_apply.h"

#include "book/book.h"
#include "core/option.h"
#include "eval/pst.h"

void eval_weights_push() {
    EvalWeightSettings settings;
    settings.material = option_get_int("Material");
    settings.exchange_bonus = option_get_int("Kavo Exchange Bonus");
    settings.piece_activity = option_get_int("Piece Activity");
    settings.piece_square = option_get_int("Piece Square Tables");
    settings.king_safety = option_get_int("King Safety");
    settings.pawn_structure = option_get_int("Pawn Structure");
    settings.passed_pawns = option_get_int("Passed Pawns");
    eval_weights_set(settings);
}

void options_apply() {
    eval_weights_push();
    book_reopen();
    pst_build(false, false, false);
}

void book_reopen() {
    book_close();
    if (option_get_bool("OwnBook")) book_open(option_get("BookFile"));
}
