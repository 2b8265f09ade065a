// The settings are held as pushed, within limits that keep their meaning;
// a thread derives its parameters from them on its own board, so that the
// extended margin's cap follows the position it searches.
#include "search/params.h"

#include <cassert>

#include "search/history.h"
#include "search/thread.h"

namespace {

// Without queens and with a minor piece left, the margin at depths 2 to 5
// is held at this.
constexpr int ExtendedMarginMinorEnding = 240;

// Settings are taken as given: far-out values are held where they still
// mean the same (a threshold beyond the ratio's maximum spares no move) and
// cannot overflow.
constexpr int SettingLimit = 100000;

int within_limit(int value) {
    return value < -SettingLimit ? -SettingLimit : value > SettingLimit ? SettingLimit : value;
}

// The front end pushes the options' values at its set-up, before any
// search: the search keeps no defaults of its own.
SearchSettings settings;
bool settings_pushed = false;

} // namespace

void search_settings_set(const SearchSettings& pushed) {
    settings.history_threshold = within_limit(pushed.history_threshold);
    settings.futility_enabled = pushed.futility_enabled;
    settings.futility_margin = within_limit(pushed.futility_margin);
    settings.extended_futility_margin = within_limit(pushed.extended_futility_margin);
    settings_pushed = true;
}

void search_params_read(ThreadContext& tc) {
    assert(settings_pushed);
    SearchParams& params = tc.params;
    params.history_threshold = (settings.history_threshold * HistoryMax + 50) / 100;
    params.futility_enabled = settings.futility_enabled;
    params.futility_margin = settings.futility_margin;
    int extended = settings.extended_futility_margin;
    const int* count = tc.board.piece12_count;
    bool queens = count[WhiteQueen12] > 0 || count[BlackQueen12] > 0;
    bool minors =
        count[WhiteKnight12] + count[BlackKnight12] + count[WhiteBishop12] + count[BlackBishop12] >
        0;
    if (extended > ExtendedMarginMinorEnding && !queens && minors)
        extended = ExtendedMarginMinorEnding;
    params.extended_futility_margin = extended;
}
