// Acting on the options: what a changed option sets in motion.
#pragma once

// After "setoption": the weights reach the evaluation, the book is opened
// again and the piece-square table rebuilt.
void options_apply();
// The evaluation's weights from the options.
void eval_weights_push();
// Closes the book and opens the one "BookFile" names when "OwnBook" is on.
void book_reopen();
