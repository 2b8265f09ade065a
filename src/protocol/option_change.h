// What a changed option sets in motion. Every consequence of an option
// reaches its user from here alone: the search settings, the evaluation's
// weights, the piece-square table and the game board's sums taken from it,
// the evaluation caches, the book and the transposition table's size.
// ("Ponder" and "MultiPV" are read by each "go".)
#pragma once

// After "setoption" of name (the text as given, empty when the line named
// nothing): "Hash" sizes the table anew once the engine is set up.
// Every line then reopens the book and pushes all options: none is missed.
void options_apply(const char* name);
// Every option's value to where it is read: the search settings pushed,
// and the evaluation set up anew from the options (the weights pushed, the
// plain piece-square table with the game board's sums taken from it, and
// every thread's evaluation caches emptied of entries the old weights
// gave).
void options_push();
