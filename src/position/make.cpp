// Making and unmaking moves and null moves with incremental updates.
#include "position/make.h"

#include <cassert>

#include "position/attack.h"
#include "position/keys.h"
#include "position/piece_values.h"
#include "position/rays.h"

namespace {

// Each relative rank has its own bit, so pawns doubled on a file never share one and XOR both sets
// and clears it. A black pawn on d7 reads row 10 ^ 15 = 5, the same as a white pawn on d2.
inline int pawn_row_bit(int sq, int colour) {
    return rank_bit[relative_row(sq, colour)];
}

// The three square operations. With Update the piece-square sums and the
// keys follow the change; unmaking passes false and restores those fields
// from the UndoInfo instead.
template <bool Update> inline void remove_man(Board& board, int sq, int code) {
    int colour = piece_colour(code);
    int p12 = piece12_from_code[code];
    // Read before list_pos is cleared below, because the shifting loop starts from it.
    int pos = board.list_pos[sq];
    board.squares[sq] = Empty;
    board.occupied ^= square_bit(sq);
    board.men_of[colour] ^= square_bit(sq);
    board.list_pos[sq] = -1;
    // Shift the later entries down, the terminating 0 included.
    int* list;
    if (piece_is_pawn(code)) {
        list = board.pawn_list[colour];
        board.pawn_count[colour]--;
        board.pawn_file_bits[colour][square_column(sq)] ^= pawn_row_bit(sq, colour);
    } else {
        list = board.piece_list[colour];
        board.piece_count[colour]--;
    }
    // The condition copies and tests at once: removing index 1 from {a, b, c, 0} writes c to index
    // 1 and corrects its list_pos, then writes 0 to index 2 and stops.
    for (int i = pos; (list[i] = list[i + 1]) != SquareNone; i++) board.list_pos[list[i]] = i;
    board.total_count--;
    board.piece12_count[p12]--;
    if constexpr (Update) {
        const PieceSquareEntry& psq = piece_square_table[p12][mailbox_to64[sq]];
        board.opening_psq -= psq.opening;
        board.endgame_psq -= psq.endgame;
        HashKey k = key_piece(code, sq);
        board.key ^= k;
        if (piece_is_pawn(code)) board.pawn_key ^= k;
        // The count is already lowered here, while put_man uses it before raising it. Going from 3
        // men to 2 and back therefore toggles the same entry, number 2.
        board.material_key ^= material_entry(p12, board.piece12_count[p12]);
    }
}

// Inserts at index pos and moves later entries up, the mirror of remove_man, so putting a man back
// at its recorded index restores the exact list order that move generation walks. The square must
// be empty.
template <bool Update> inline void put_man(Board& board, int sq, int code, int pos) {
    int colour = piece_colour(code);
    int p12 = piece12_from_code[code];
    board.squares[sq] = code;
    board.occupied |= square_bit(sq);
    board.men_of[colour] |= square_bit(sq);
    int* list;
    int count;
    if (piece_is_pawn(code)) {
        list = board.pawn_list[colour];
        count = board.pawn_count[colour]++;
        board.pawn_file_bits[colour][square_column(sq)] ^= pawn_row_bit(sq, colour);
    } else {
        list = board.piece_list[colour];
        count = board.piece_count[colour]++;
    }
    // The loop below doesn't move the terminator, so it is written first. With count 3 and pos 1,
    // index 4 gets the 0, entries 2 and 1 move up, and index 1 is free for sq.
    list[count + 1] = SquareNone;
    for (int i = count; i > pos; i--) {
        list[i] = list[i - 1];
        board.list_pos[list[i]] = i;
    }
    list[pos] = sq;
    board.list_pos[sq] = pos;
    board.total_count++;
    int n = board.piece12_count[p12]++;
    if constexpr (Update) {
        const PieceSquareEntry& psq = piece_square_table[p12][mailbox_to64[sq]];
        board.opening_psq += psq.opening;
        board.endgame_psq += psq.endgame;
        HashKey k = key_piece(code, sq);
        board.key ^= k;
        if (piece_is_pawn(code)) board.pawn_key ^= k;
        board.material_key ^= material_entry(p12, n);
    }
}

// The man keeps its list index, so nothing shifts. The destination must already be empty: the XOR
// on the bitboards would clear the bit of a man still standing there. Counts don't change, so
// material_key stays as it is.
template <bool Update> inline void move_man(Board& board, int from, int to, int code) {
    int colour = piece_colour(code);
    int pos = board.list_pos[from];
    board.squares[from] = Empty;
    board.list_pos[from] = -1;
    board.squares[to] = code;
    board.occupied ^= square_bit(from) | square_bit(to);
    board.men_of[colour] ^= square_bit(from) | square_bit(to);
    board.list_pos[to] = pos;
    if (piece_is_pawn(code)) {
        board.pawn_list[colour][pos] = to;
        board.pawn_file_bits[colour][square_column(from)] ^= pawn_row_bit(from, colour);
        board.pawn_file_bits[colour][square_column(to)] ^= pawn_row_bit(to, colour);
    } else {
        board.piece_list[colour][pos] = to;
    }
    if constexpr (Update) {
        int p12 = piece12_from_code[code];
        const PieceSquareEntry& a = piece_square_table[p12][mailbox_to64[from]];
        const PieceSquareEntry& b = piece_square_table[p12][mailbox_to64[to]];
        board.opening_psq += b.opening - a.opening;
        board.endgame_psq += b.endgame - a.endgame;
        HashKey k = key_piece(code, from) ^ key_piece(code, to);
        board.key ^= k;
        if (piece_is_pawn(code)) board.pawn_key ^= k;
    }
}

// The rook's squares for a castling move, by the king's destination.
inline void castle_rook_squares(int king_to, int& rook_from, int& rook_to) {
    // For g1 (0x4A) the rook goes from h1 (0x4B) to f1 (0x49); for c1 (0x46) from a1 (0x44) to d1
    // (0x47).
    bool kingside = square_column(king_to) == FileG;
    rook_from = kingside ? king_to + 1 : king_to - 2;
    rook_to = kingside ? king_to - 1 : king_to + 1;
}

} // namespace

void move_make(Board& board, Move m, UndoInfo& undo) {
    int me = board.side;
    int opp = me ^ 1;
    int from = move_from(m);
    int to = move_to(m);
    int piece = board.squares[from];

    undo.taken = false;
    // Copies only the BoardState part of the board, and must come before any of those fields
    // change.
    undo.state = board;

    assert(board.history_count < HistorySize);
    board.key_history[board.history_count++] = board.key;

    board.side = opp;
    // Masking by both squares lets a move affect rights through where it starts and where it
    // lands. The XOR of old and new flags is the set of lost rights: 15 becoming 12 toggles
    // castle_key[3].
    int flags = board.castle_flags & castle_keep[from] & castle_keep[to];
    board.key ^= zobrist_random[KeySideIndex] ^ castle_key[board.castle_flags ^ flags];
    board.castle_flags = flags;

    if (board.en_passant_square != SquareNone) {
        board.key ^= key_ep(board.en_passant_square);
        board.en_passant_square = SquareNone;
    }
    if (piece_is_pawn(piece)) {
        int enemy_pawn = pawn_of_colour[opp];
        // A double step is two rows of 16. The square is set only when an enemy pawn stands beside
        // the destination, so otherwise the key matches the same position reached without a double
        // step. For e2-e4, (0x58 + 0x78) / 2 is 0x68, e3; key_ep reads only the column, so passing
        // to is equivalent.
        if ((to - from == 32 || to - from == -32) &&
            (board.squares[to - 1] == enemy_pawn || board.squares[to + 1] == enemy_pawn)) {
            board.en_passant_square = (from + to) / 2;
            board.key ^= key_ep(to);
        }
        board.halfmove_clock = 0;
    } else {
        board.halfmove_clock++;
    }

    // XOR 16 flips the lowest row bit: a capture landing on d6 (0x97) takes the pawn on d5 (0x87),
    // and one landing on rank 3 takes on rank 4.
    int taken_sq = move_takes_en_passant(m) ? to ^ 16 : to;
    int taken = board.squares[taken_sq];
    if (taken != Empty) {
        undo.taken = true;
        undo.taken_square = taken_sq;
        undo.taken_piece = taken;
        // Saved before remove_man resets it to -1.
        undo.taken_pos = board.list_pos[taken_sq];
        remove_man<true>(board, taken_sq, taken);
        board.halfmove_clock = 0;
    }

    if (move_promotes(m)) {
        undo.pawn_pos = board.list_pos[from];
        remove_man<true>(board, from, piece);
        // Codes of one colour rise with kind, so comparing them finds the slot. Promoting to a
        // rook (65) with king, queen, rook, knight (129, 97, 65, 17) passes the knight and stops
        // at index 3.
        int code = move_promotion_code(m);
        // Behind every piece of its own or a higher kind.
        int pos = board.piece_count[me];
        while (pos > 0 && board.squares[board.piece_list[me][pos - 1]] < code) pos--;
        put_man<true>(board, to, code, pos);
        assert(board_is_ok(board));
        return;
    }
    move_man<true>(board, from, to, piece);
    if (move_castles(m)) {
        int rook_from, rook_to;
        castle_rook_squares(to, rook_from, rook_to);
        move_man<true>(board, rook_from, rook_to, RookFlag | colour_flag(me));
    }
    assert(board_is_ok(board));
}

void move_unmake(Board& board, Move m, const UndoInfo& undo) {
    // The board's side has already passed to the opponent, so the mover comes from the saved
    // state.
    int me = undo.state.side;
    int from = move_from(m);
    int to = move_to(m);
    int piece = board.squares[to];

    if (move_castles(m)) {
        int rook_from, rook_to;
        castle_rook_squares(to, rook_from, rook_to);
        move_man<false>(board, rook_to, rook_from, RookFlag | colour_flag(me));
    }
    if (move_promotes(m)) {
        remove_man<false>(board, to, piece);
        put_man<false>(board, from, pawn_of_colour[me], undo.pawn_pos);
    } else {
        move_man<false>(board, to, from, piece);
    }
    // Comes last because on an ordinary capture the mover must first leave the square.
    if (undo.taken) put_man<false>(board, undo.taken_square, undo.taken_piece, undo.taken_pos);

    // Brings back the sums and keys that the false variants above left alone.
    static_cast<BoardState&>(board) = undo.state;
    board.history_count--;
    assert(board_is_ok(board));
}

// No man moves, so only the state is saved; the capture and promotion fields of undo stay unset,
// and null_move_unmake must be the one to take it back.
void null_move_make(Board& board, UndoInfo& undo) {
    undo.state = board;

    assert(board.history_count < HistorySize);
    board.key_history[board.history_count++] = board.key;
    board.side ^= 1;
    board.key ^= zobrist_random[KeySideIndex];
    if (board.en_passant_square != SquareNone) {
        board.key ^= key_ep(board.en_passant_square);
        board.en_passant_square = SquareNone;
    }
    // Repetition and fifty-move counting restart after a null move.
    board.halfmove_clock = 0;
    assert(board_is_ok(board));
}

void null_move_unmake(Board& board, const UndoInfo& undo) {
    static_cast<BoardState&>(board) = undo.state;
    board.history_count--;
    assert(board_is_ok(board));
}
