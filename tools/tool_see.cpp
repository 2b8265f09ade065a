// kavo-tool see: the exchange value of one move in each given position. A line
// is a position followed by a move in coordinate notation as its last word.
#include <cstdio>
#include <cstring>

#include "position/legal.h"
#include "position/see.h"
#include "protocol/input.h" // LineBufferSize
#include "tool.h"

namespace {

// Cuts the move off the end of the line; false when the line is unusable.
bool see_line(char* line) {
    size_t n = std::strlen(line);
    while (n > 0 && line[n - 1] == ' ') line[--n] = '\0';
    char* space = std::strrchr(line, ' ');
    if (space == nullptr) {
        std::fprintf(stderr, "see: expected a position and a move: \"%s\"\n", line);
        return false;
    }
    *space = '\0';
    const char* text = space + 1;
    static Board board;
    if (!tool_read_position(line, board)) return false;
    Move m = std::strlen(text) <= 5 ? move_from_text(text, board) : MoveNone;
    if (m == MoveNone || !move_is_pseudo_legal(m, board)) {
        std::fprintf(stderr, "see: not a move of the position: \"%s\"\n", text);
        return false;
    }
    std::printf("see %d\n", see_move(m, board));
    return true;
}

} // namespace

int tool_see(int argc, char** argv) {
    static char line[LineBufferSize];
    if (argc > 2) {
        std::snprintf(line, sizeof line, "%s", argv[2]);
        return see_line(line) ? 0 : 1;
    }
    int status = 0;
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        line[std::strcspn(line, "\r\n")] = '\0';
        if (line[0] == '\0' || line[0] == '#') continue;
        if (!see_line(line)) status = 1;
    }
    return status;
}
