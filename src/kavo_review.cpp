// kavo-review: reviews every game of a PGN file with UCI engines side by
// side, or on a Dask cluster, and writes them annotated.
#include "review/run.h"

int main(int argc, char** argv) {
    return review_main(argc, argv);
}
