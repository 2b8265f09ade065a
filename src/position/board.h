// The position record, square numbering, piece codes and the FEN reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>

using HashKey = uint64_t;

// Squares index a 16 x 16 mailbox: square = row * 16 + column, rows 4..11
// are ranks 1..8 and columns 4..11 files a..h. Square 0 is never on the
// board and stands for "no square" everywhere.
constexpr int SquareNone = 0;
constexpr int A1 = 0x44, B1 = 0x45, C1 = 0x46, D1 = 0x47, E1 = 0x48, F1 = 0x49, G1 = 0x4A,
              H1 = 0x4B;
constexpr int A8 = 0xB4, B8 = 0xB5, C8 = 0xB6, D8 = 0xB7, E8 = 0xB8, F8 = 0xB9, G8 = 0xBA,
              H8 = 0xBB;

// The rows and columns of the mailbox that hold the board.
constexpr int Row1 = 4, Row2 = 5, Row3 = 6, Row4 = 7, Row5 = 8, Row6 = 9, Row7 = 10, Row8 = 11;
constexpr int FileA = 4, FileB = 5, FileC = 6, FileD = 7, FileE = 8, FileF = 9, FileG = 10,
              FileH = 11;

constexpr int square_make(int file, int rank) {
    return A1 + rank * 16 + file;
} // file, rank 0..7
constexpr int square_row(int sq) {
    return sq >> 4;
}
constexpr int square_column(int sq) {
    return sq & 15;
}
constexpr bool square_on_board(int sq) {
    return sq >= 0 && sq < 256 && square_row(sq) >= Row1 && square_row(sq) <= Row8 &&
           square_column(sq) >= FileA && square_column(sq) <= FileH;
}
// The colour of a board square: a1 is dark.
constexpr bool square_is_dark(int sq) {
    return ((square_row(sq) + square_column(sq)) & 1) == 0;
}
// The 64-square index (a1 = 0, h8 = 63) of a square on the board, and
// back: the arithmetic of the mailbox_to64 and mailbox_from64 tables, for
// tables built at compile time.
constexpr int square_to64(int sq) {
    return (square_row(sq) - Row1) * 8 + square_column(sq) - FileA;
}
constexpr int square_from64(int i) {
    return square_make(i & 7, i >> 3);
}

constexpr int White = 0;
constexpr int Black = 1;

// Piece code bits.
constexpr int WhiteFlag = 1;
constexpr int BlackFlag = 2;
constexpr int WhitePawnFlag = 4;
constexpr int BlackPawnFlag = 8;
constexpr int KnightFlag = 16;
constexpr int BishopFlag = 32;
constexpr int RookFlag = 64;
constexpr int KingFlag = 128;
constexpr int PawnFlags = WhitePawnFlag | BlackPawnFlag;

constexpr int Empty = 0;
constexpr int Edge = 16; // knight bit without a colour: fails every colour test

constexpr int WhitePawn = 5, BlackPawn = 10;
constexpr int WhiteKnight = 17, BlackKnight = 18;
constexpr int WhiteBishop = 33, BlackBishop = 34;
constexpr int WhiteRook = 65, BlackRook = 66;
constexpr int WhiteQueen = 97, BlackQueen = 98;
constexpr int WhiteKing = 129, BlackKing = 130;

constexpr int colour_flag(int colour) {
    return colour + 1;
}
// A pawn's step forward: up the board for White, down for Black. Arithmetic,
// not a choice: where the colour is known only at run time it follows no
// pattern a branch predictor could learn.
constexpr int forward_step(int colour) {
    return 16 - 32 * colour;
}
// Rows seen from a colour's side: its first rank reads Row1, its eighth
// Row8. For Black the rows are turned over by XOR 15 (Row1 and Row8 swap,
// Row2 and Row7, ...), which maps each row and its image onto each other,
// so the same flip serves both ways. A table by colour: one load where the
// colour is known only at run time, folded away where it is a constant.
inline constexpr int rank_flip[2] = {0, 15};
// The row of a square seen from a colour's side.
constexpr int relative_row(int sq, int colour) {
    return square_row(sq) ^ rank_flip[colour];
}
// The square on a column at a row seen from a colour's side.
constexpr int relative_square(int row, int column, int colour) {
    return (row ^ rank_flip[colour]) * 16 + column;
}
constexpr bool piece_is_pawn(int code) {
    return (code & PawnFlags) != 0;
}
constexpr bool piece_is_slider(int code) {
    return (code & (BishopFlag | RookFlag)) != 0;
}
// Colour of a man: only meaningful for a piece code.
constexpr int piece_colour(int code) {
    return (code & 3) - 1;
}

// piece12 indices (piece12_count, the piece-square rows, the key regions):
// the men in the order "PpNnBbRrQqKk", 2 x kind + colour.
constexpr int WhitePawn12 = 0, BlackPawn12 = 1, WhiteKnight12 = 2, BlackKnight12 = 3,
              WhiteBishop12 = 4, BlackBishop12 = 5, WhiteRook12 = 6, BlackRook12 = 7,
              WhiteQueen12 = 8, BlackQueen12 = 9, WhiteKing12 = 10, BlackKing12 = 11;
constexpr int Piece12Count = 12;

constexpr int CastleWhiteKingside = 1;
constexpr int CastleWhiteQueenside = 2;
constexpr int CastleBlackKingside = 4;
constexpr int CastleBlackQueenside = 8;
constexpr int CastleWhite = CastleWhiteKingside | CastleWhiteQueenside;
constexpr int CastleBlack = CastleBlackKingside | CastleBlackQueenside;
constexpr int CastleAll = CastleWhite | CastleBlack;
// A colour's own rights: Black's bits lie two above White's.
constexpr int castle_kingside(int colour) {
    return CastleWhiteKingside << (2 * colour);
}
constexpr int castle_queenside(int colour) {
    return CastleWhiteQueenside << (2 * colour);
}

// Capacity of key_history: the moves of a game plus the deepest search line.
constexpr int HistorySize = 4096;

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The fields that making a move or a null move saves and unmaking restores
// whole, as one record (UndoInfo::state); the rest of the board is changed
// and changed back square by square.
struct BoardState {
    int side;
    int castle_flags;
    int en_passant_square;
    int halfmove_clock;
    int opening_psq;
    int endgame_psq;
    HashKey key;
    HashKey pawn_key;
    HashKey material_key;
};

struct Board : BoardState {
    uint64_t men_of[2];    // [colour]: a bit per man, by 64-square index (a1 = bit 0)
    uint64_t occupied;     // both colours' bits, kept since every line read takes them
    int squares[256];      // Empty, Edge or a piece code
    int list_pos[256];     // index in piece_list / pawn_list, -1 elsewhere
    int piece_list[2][32]; // king first, then by non-increasing kind; ends with 0
    int piece_count[2];    // king included
    int pawn_list[2][16];  // ends with 0
    int pawn_count[2];
    int total_count;
    int piece12_count[Piece12Count];
    int pawn_file_bits[2][16]; // [colour][column]: bit r-1 for a pawn on relative rank r
    int history_count;
    HashKey key_history[HistorySize];
};

// Tables built once at start-up.
extern const int mailbox_from64[64];
extern int mailbox_to64[256];
extern bool back_rank[256];
extern const int code_from_piece12[Piece12Count];
extern int piece12_from_code[256];
extern int piece_kind[256];
extern const int pawn_of_colour[2];
extern const int* piece_directions[256]; // the step lists below, null for pawns and non-pieces
extern int castle_keep[256];

// The kind of the piece a piece-list entry stands on. The list holds the
// king, then the pieces by kind from the queens down, so a loop for each
// kind walks it; its end, square 0, holds no piece of any kind.
inline int piece_list_kind(const Board& board, const int* entry) {
    return piece_kind[board.squares[*entry]];
}

// The step lists of the pieces, each ended by 0. Their order is the order
// in which moves are generated, which decides the searched tree.
inline constexpr int KnightSteps[] = {-33, -31, -18, -14, 14, 18, 31, 33, 0};
inline constexpr int BishopSteps[] = {-17, -15, 15, 17, 0};
inline constexpr int RookSteps[] = {-16, -1, 1, 16, 0};
inline constexpr int QueenSteps[] = {-17, -16, -15, -1, 1, 15, 16, 17, 0};
inline constexpr int KingSteps[] = {-17, -16, -15, -1, 1, 15, 16, 17, 0};

// A step list without its terminating 0, for range loops.
template <std::size_t N> constexpr std::span<const int> steps_of(const int (&list)[N]) {
    return {list, N - 1};
}
// A step list as a type whose steps are a template parameter pack: a
// function taking unrolled<KnightSteps> deduces the pack and runs its loop
// unrolled at compile time, each step a constant.
template <int... Steps> struct StepPack {};
template <const auto& List, std::size_t... I> constexpr auto step_pack(std::index_sequence<I...>) {
    return StepPack<List[I]...>{};
}
template <const auto& List>
inline constexpr auto unrolled = step_pack<List>(std::make_index_sequence<std::size(List) - 1>{});

// Piece kinds as piece_kind gives them.
constexpr int KindPawn = 0, KindKnight = 1, KindBishop = 2, KindRook = 3, KindQueen = 4,
              KindKing = 5;

void board_tables_init();
void piece_tables_init();
void castle_keep_init();

// Sets the board from a FEN string and rebuilds the derived fields. Every
// fault is reported; the result is false when anything was reported, and
// such a board must not be searched or have moves made on it.
bool board_from_fen(Board& board, const char* fen);

// Rebuilds every derived field from squares, side, castle_flags,
// en_passant_square and halfmove_clock, and checks the position. Returns
// false when it reported an illegal position.
bool board_init_list(Board& board);

// Largest halfmove clock a FEN may set: the rest of key_history is kept for
// the moves of the game and the search.
constexpr int HalfmoveClockCap = 1024;

// Keeps key_history clear of overflow while a long move list is played:
// when fewer than HistoryReserve slots are left, the oldest keys that no
// repetition test can reach are dropped.
constexpr int HistoryReserve = 512;
void board_trim_history(Board& board);

// Full consistency check of the derived fields against the squares (tests
// and debug builds).
bool board_is_ok(const Board& board);
