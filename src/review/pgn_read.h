// The PGN reader: a stream of games read one at a time, so that a file of
// any number of games is read in the memory of one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PgnTag {
    std::string name;
    std::string value; // escapes undone
};

enum class PgnTokenKind : uint8_t { Move, Nag, Comment, VariationStart, VariationEnd };

// One element of the movetext. Move numbers are not kept (the writer
// numbers the moves anew); suffix marks ("!?") become their NAGs.
struct PgnToken {
    PgnTokenKind kind;
    int nag = 0;      // for a NAG
    std::string text; // a move as written, or a comment's text
};

struct PgnGame {
    std::string text;       // the game's input text as it came, line ends included
    size_t movetext_at = 0; // where in text the tag section ends
    std::vector<PgnTag> tags;
    std::vector<PgnToken> tokens;
    std::string result;  // the termination marker, empty when there is none
    std::string problem; // why the game cannot be read, empty when it can
    bool tags_broken = false;
};

struct PgnReader {
    FILE* file = nullptr;
    std::string buffer;   // read from the file, not yet taken as lines
    size_t taken = 0;     // of buffer
    std::string pending;  // text read but belonging to the next game
    bool started = false; // the byte-order mark has been looked for
    bool ended = false;
    uint64_t bytes = 0; // bytes of input consumed
};

// Reads the next game; false at the end of the input. A game that cannot be
// read comes back with its problem named and its text whole: the reader
// goes on with the next game.
bool pgn_read_game(PgnReader& reader, PgnGame& game);

// The value of a tag, or null when the game has none of that name.
const std::string* pgn_tag(const PgnGame& game, const char* name);

// Whether a line is a tag line: one or more tag pairs and nothing else. The
// tags are appended when given.
bool pgn_tag_line(const std::string& line, std::vector<PgnTag>* tags);
