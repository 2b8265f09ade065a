// Acting on a changed option: the book, the evaluation's weights and the
// piece-square table. Runs only while no search runs.
#include "protocol/option_apply.h"

#include "book/book.h"
#include "core/option.h"
#include "eval/pst.h"

void options_apply() {
    pawn_weight_read();
    material_weights_read();
    book_reopen();
    pst_build(false, false, false);
    eval_weights_read();
}

void book_reopen() {
    book_close();
    if (option_get_bool("OwnBook")) book_open(option_get("BookFile"));
}
