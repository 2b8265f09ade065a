// Runs only while no search runs: the threads read the settings, the
// weights and the tables this writes without a lock.
#include "protocol/option_change.h"

#include "core/option.h"
#include "eval/pst.h"
#include "protocol/engine_state.h"
#include "search/params.h"
#include "search/thread.h"
#include "search/trans.h"

namespace {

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

void search_settings_push() {
    SearchSettings settings;
    settings.history_threshold = option_get_int("History Threshold");
    settings.futility_enabled = option_get_bool("Futility Pruning");
    settings.futility_margin = option_get_int("Futility Margin");
    settings.extended_futility_margin = option_get_int("Extended Futility Margin");
    search_settings_set(settings);
}

void evaluation_setup() {
    eval_weights_push();
    piece_square_rebuild();
    threads_eval_caches_clear();
}

// "Hash" below this names no size and keeps the table there is: a word
// that is no number reads 0, as does the 0 some interfaces send for "no
// preference", and a table thrown away for the smallest one would lose
// its entries for nothing. From here on the size is clamped to the range.
constexpr int HashSizeFrom = 4;

// The new table starts empty; the old one goes only once it is there.
// Before the one-time set-up nothing is allocated: the set-up reads the
// size itself.
void table_resize() {
    if (!engine_ready || option_get_int("Hash") < HashSizeFrom) return;
    trans_alloc(option_hash_megabytes());
}

} // namespace

void options_apply(const char* name) {
    if (string_equal(name, "Hash")) table_resize();
    book_reopen();
    options_push();
}

void options_push() {
    search_settings_push();
    evaluation_setup();
}
