// Attack tables indexed by square difference, and the attack tests.
#include "position/attack.h"

#include "position/rays.h"

namespace {

// Fills the difference-indexed tables at start-up, then answers from them who attacks a square and
// who gives check. distance_init must run before attack_tables_init, whose king-zone lists read
// square_distance: with that table still zero, no square would count as next to a king. The attack
// tests first ask attack_kinds whether a man could reach the target on an empty board, then
// ray_is_clear whether the squares between are empty. They take the king from the first place of
// piece_list and walk the list up to SquareNone.
void zone_offer(int kind, int delta, int offset) {
    int slot = delta + DeltaOffset;
    int count = zone_count[kind][slot];
    // One difference arises from many placements of king and attacker, which offer the same
    // offsets again. Dropping repeats leaves the second place for a different square.
    for (int i = 0; i < count; i++)
        if (zone_offsets[kind][slot][i] == offset) return;
    if (count <= 1) {
        zone_offsets[kind][slot][count] = offset;
        zone_count[kind][slot] = count + 1;
    }
}

// For each (enemy king K, attacker F): the first two offsets met, in scan
// order, that bring the attacker onto a square next to K.
void zone_lists_build() {
    static const int* slider_lists[3] = {BishopSteps, RookSteps, QueenSteps};
    for (int k64 = 0; k64 < 64; k64++) {
        int king = mailbox_from64[k64];
        for (int f64 = 0; f64 < 64; f64++) {
            int from = mailbox_from64[f64];
            int delta = king - from;
            for (int j : steps_of(KnightSteps)) {
                int to = from + j;
                // For a king 48 ahead of the knight, offsets 31 and 33 qualify: 48 - 31 = 17 and
                // 48 - 33 = 15, both at distance 1.
                if (square_on_board(to) && square_distance[king - to] == 1) zone_offer(0, delta, j);
            }
            for (int kind = 1; kind <= 3; kind++) {
                for (const int* s = slider_lists[kind - 1]; *s != 0; s++) {
                    int step = *s;
                    // Other men are ignored here, since piece_attacks_king_zone tests the way. A
                    // rook on 0x48 facing a king on 0xB8 stops at 0xA8 and offers 96.
                    for (int to = from + step; square_on_board(to); to += step) {
                        if (square_distance[king - to] == 1) {
                            zone_offer(kind, delta, to - from);
                            break;
                        }
                    }
                }
            }
        }
    }
}

} // namespace

void distance_init() {
    for (int i = 0; i < DeltaSize; i++) square_distance_data[i] = -1;
    for (int dr = -7; dr <= 7; dr++)
        for (int df = -7; df <= 7; df++) {
            int adr = dr < 0 ? -dr : dr, adf = df < 0 ? -df : df;
            // With df within 7 either way the index is unique: dr = 2, df = -1 gives index 31,
            // distance 2. Differences that no two board squares have, such as 8, keep -1.
            square_distance[16 * dr + df] = adr > adf ? adr : adf;
        }
}

void rank_bits_init() {
    // Complete before the next loop, which reads up to three rows ahead; rows past Row8 hold 0, so
    // the ranks_next tables need no edge test.
    for (int r = 0; r < 16; r++) rank_bit[r] = r >= Row1 && r <= Row8 ? 1 << (r - Row1) : 0;
    for (int r = 0; r < 16; r++) {
        ranks_below[r] = ranks_up_to[r] = ranks_above[r] = 0;
        ranks_next1[r] = ranks_next2[r] = ranks_next3[r] = 0;
        if (r < Row1 || r > Row8) continue;
        ranks_below[r] = rank_bit[r] - 1;
        ranks_up_to[r] = ranks_below[r] | rank_bit[r];
        ranks_above[r] = ranks_up_to[r] ^ 0xFF;
        ranks_next1[r] = rank_bit[r + 1];
        ranks_next2[r] = rank_bit[r + 1] | rank_bit[r + 2];
        ranks_next3[r] = rank_bit[r + 1] | rank_bit[r + 2] | rank_bit[r + 3];
    }
    // For b = 20 (bits 2 and 4): lowest Row1 + 2, highest Row1 + 4, count 2, reversed 40. The
    // empty set keeps lowest at Row8 and highest at Row1.
    for (int b = 0; b < 256; b++) {
        ranks_lowest[b] = Row8;
        ranks_highest[b] = Row1;
        ranks_count[b] = 0;
        ranks_reversed[b] = 0;
        for (int i = 0; i < 8; i++) {
            if ((b & (1 << i)) == 0) continue;
            if (ranks_count[b] == 0) ranks_lowest[b] = Row1 + i;
            ranks_highest[b] = Row1 + i;
            ranks_count[b]++;
            ranks_reversed[b] |= 1 << (7 - i);
        }
    }
}

void attack_tables_init() {
    for (int i = 0; i < DeltaSize; i++) line_step_data[i] = attack_kinds_data[i] = 0;
    for (int i = 0; i < 35; i++) slider_kinds_data[i] = 0;

    attack_kinds[-17] |= BlackPawnFlag;
    attack_kinds[-15] |= BlackPawnFlag;
    attack_kinds[15] |= WhitePawnFlag;
    attack_kinds[17] |= WhitePawnFlag;
    for (int j : steps_of(KnightSteps)) attack_kinds[j] |= KnightFlag;
    // Diagonal and straight multiples up to 7 never coincide, so neither loop overwrites the
    // other's line_step.
    for (int s : steps_of(BishopSteps)) {
        slider_kinds[s] |= BishopFlag;
        for (int k = 1; k <= 7; k++) {
            attack_kinds[k * s] |= BishopFlag;
            line_step[k * s] = s;
        }
    }
    for (int s : steps_of(RookSteps)) {
        slider_kinds[s] |= RookFlag;
        for (int k = 1; k <= 7; k++) {
            attack_kinds[k * s] |= RookFlag;
            line_step[k * s] = s;
        }
    }
    for (int s : steps_of(KingSteps)) attack_kinds[s] |= KingFlag;

    // piece_attacks_king_zone uses this value as an index without a test, so codes left at -1 must
    // not be passed to it.
    for (int code = 0; code < 256; code++) zone_kind[code] = -1;
    zone_kind[WhiteKnight] = zone_kind[BlackKnight] = 0;
    zone_kind[WhiteBishop] = zone_kind[BlackBishop] = 1;
    zone_kind[WhiteRook] = zone_kind[BlackRook] = 2;
    zone_kind[WhiteQueen] = zone_kind[BlackQueen] = 3;
    for (int kind = 0; kind < 4; kind++)
        for (int slot = 0; slot < 256; slot++) zone_count[kind][slot] = 0;
    zone_lists_build();
    // The closing 0 can be placed only now that the counts are final; it lands at index 2 at most.
    for (int kind = 0; kind < 4; kind++)
        for (int slot = 0; slot < 256; slot++) zone_offsets[kind][slot][zone_count[kind][slot]] = 0;
}

bool square_attacked_by(const Board& board, int target, int colour) {
    int forward = forward_step(colour);
    int pawn = pawn_of_colour[colour];
    // Looks back from the target to the two squares a pawn would capture from. Off the board these
    // hold Edge, which matches no pawn.
    if (board.squares[target - forward + 1] == pawn || board.squares[target - forward - 1] == pawn)
        return true;
    for (const int* p = board.piece_list[colour]; *p != SquareNone; p++)
        if (piece_attacks_square(board, board.squares[*p], *p, target)) return true;
    return false;
}

bool side_in_check(const Board& board) {
    return square_attacked_by(board, board.piece_list[board.side][0], board.side ^ 1);
}

bool position_is_legal(const Board& board) {
    return !square_attacked_by(board, board.piece_list[board.side ^ 1][0], board.side);
}

void checkers_find(const Board& board, Checkers& out) {
    int king = board.piece_list[board.side][0];
    int them = board.side ^ 1;
    int forward = forward_step(them);
    int pawn = pawn_of_colour[them];
    out.count = 0;
    auto add = [&out](int sq, int step) {
        if (out.count < 2) { // a legal position has at most two checkers
            out.square[out.count] = sq;
            out.step[out.count] = step;
            out.count++;
        }
    };
    if (board.squares[king - forward + 1] == pawn) add(king - forward + 1, 0);
    if (board.squares[king - forward - 1] == pawn) add(king - forward - 1, 0);
    // Starts after the king, which cannot give check itself.
    for (const int* p = board.piece_list[them] + 1; *p != SquareNone; p++) {
        int from = *p;
        int code = board.squares[from];
        if ((code & attack_kinds[king - from]) == 0) continue;
        if (code & (BishopFlag | RookFlag)) {
            int step = line_step[king - from];
            if (!ray_is_clear(board, from, king)) continue;
            // line_step runs from checker to king, so it is negated: a rook on 0xB8 and a king on
            // 0x48 differ by -112, line step -16, stored step 16.
            add(from, -step);
        } else {
            add(from, 0);
        }
    }
    out.square[out.count] = SquareNone;
    out.step[out.count] = 0;
}
