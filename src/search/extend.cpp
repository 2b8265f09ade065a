// Placeholder until this part lands.
#include "search/extend.h"

int search_new_depth(int depth, Move, Board&, bool, bool, int, int& child_capture_flag) { child_capture_flag = 0; return depth - 1; }
