# Thin wrapper over CMake. `make run` starts the two-thread engine,
# `make test` builds everything and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all build run test clean perft-bench bench thread-bench

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target kavo2
	@$(BUILD)/kavo2

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

perft-bench: build
	$(BUILD)/kavo-tool perft 6 "startpos"
	$(BUILD)/kavo-tool perft 5 "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"

bench: build
	$(BUILD)/kavo-tool bench

thread-bench: build
	tools/thread-bench $(BUILD)

clean:
	rm -rf $(BUILD)
