// Perft: the leaf count of the legal move tree.
#include "position/perft.h"

#include "position/legal.h"
#include "position/make.h"

// The last ply counts the legal list instead of making each leaf move: the
// count is the same, since generate_legal lists exactly the legal moves.
uint64_t perft(Board& board, int depth) {
    if (depth == 0) return 1;
    MoveList list;
    generate_legal(list, board);
    if (depth == 1) return uint64_t(list.size);
    uint64_t nodes = 0;
    for (int i = 0; i < list.size; i++) {
        UndoInfo undo;
        move_make(board, list.move[i], undo);
        nodes += perft(board, depth - 1);
        move_unmake(board, list.move[i], undo);
    }
    return nodes;
}
