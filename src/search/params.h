// The search's parameters: the settings the front end pushes in from the
// options, and each thread's parameters derived from them when its search
// starts.
#pragma once

struct ThreadContext;

// As the options give them: the history threshold in percent of the
// history ratio's maximum, the margins in centipawns.
struct SearchSettings {
    int history_threshold;
    bool futility_enabled;
    int futility_margin;
    int extended_futility_margin;
};

// The settings every later search starts from; written only while no
// search runs, and first by the front end's set-up, before any search.
void search_settings_set(const SearchSettings& settings);

// One thread's parameters (both threads hold the same values): the
// settings turned into what the search reads, the threshold on the scale
// of the history ratio and the extended margin capped on the board.
struct SearchParams {
    int history_threshold; // on the scale of the history ratio
    bool futility_enabled;
    int futility_margin;
    int extended_futility_margin;
};

// The thread's parameters from the settings, the extended margin capped
// on the thread's board.
void search_params_read(ThreadContext& tc);
