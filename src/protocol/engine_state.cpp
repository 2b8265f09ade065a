// The renewals run only while no search runs: the threads read the
// piece-square table without a lock.
#include "protocol/engine_state.h"

#include "book/book.h"
#include "core/option.h"
#include "eval/pst.h"
#include "position/piece_values.h"

Board game_board;
bool game_board_ok = false;
bool engine_ready = false;

// A board set up under the old table would otherwise go on adding the new
// table's differences to its old sums.
void piece_square_rebuild() {
    pst_build(KbnkCorners::None);
    game_board.opening_psq = opening_psq_compute(game_board);
    game_board.endgame_psq = endgame_psq_compute(game_board);
}

void book_reopen() {
    book_close();
    if (option_get_bool("OwnBook")) book_open(option_get("BookFile"));
}
