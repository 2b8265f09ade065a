// kavo1 and kavo2: the engine takes no arguments; everything arrives as UCI
// commands on standard input.
#include "protocol/uci.h"

int main() {
    engine_main();
}
