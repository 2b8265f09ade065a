// The input convention shared by the subcommands.
#include "tool.h"

#include <cstdio>
#include <cstring>

#include "protocol/input.h" // LineBufferSize
#include "protocol/position.h"
#include "protocol/uci.h"

// Prepares the engine, then turns one argument or a stream of lines into boards for a callback.
// Set-up comes first, before any position is read. Both input routes parse through
// tool_read_position, so they accept the same notations.
void tool_init() {
    engine_tables_init();
    engine_init();
}

bool tool_read_position(const char* text, Board& board) {
    while (*text == ' ') text++;
    if (std::strncmp(text, "startpos", 8) == 0 || std::strncmp(text, "fen ", 4) == 0)
        return position_from_text(board, text);
    return board_from_fen(board, text);
}

int tool_for_each_position(int argc, char** argv, int first,
                           void (*visit)(Board& board, const char* text)) {
    // Each position overwrites this one board, so a visitor must finish with it before returning.
    static Board board;
    if (argc > first) {
        if (!tool_read_position(argv[first], board)) return 1;
        visit(board, argv[first]);
        return 0;
    }
    static char line[LineBufferSize];
    int status = 0;
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        line[std::strcspn(line, "\r\n")] = '\0';
        if (line[0] == '\0' || line[0] == '#') continue;
        if (!tool_read_position(line, board)) {
            // A bad line makes the exit code 1, yet later lines are still visited.
            status = 1;
            continue;
        }
        visit(board, line);
    }
    return status;
}
