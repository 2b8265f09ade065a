# Thin wrapper over CMake. `make run` starts the two-thread engine,
# `make test` builds everything and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
# The Windows builds (mingw-w64 cross toolchains; tests through Wine).
WIN32_BUILD ?= build-win32
WIN64_BUILD ?= build-win64
DIST ?= dist
PROGRAMS = kavo1 kavo2 kavo-tool

.PHONY: all build run test clean perft-bench bench thread-bench install \
	windows windows-test dist clean-windows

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

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

$(WIN32_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WIN32_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
		-DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

$(WIN64_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WIN64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

# kavo1.exe, kavo2.exe and kavo-tool.exe, 32-bit and 64-bit.
windows: $(WIN32_BUILD)/CMakeCache.txt $(WIN64_BUILD)/CMakeCache.txt
	cmake --build $(WIN32_BUILD) -j $(JOBS) --target $(PROGRAMS)
	cmake --build $(WIN64_BUILD) -j $(JOBS) --target $(PROGRAMS)

# Both Windows builds with their tests, run through Wine.
windows-test: windows
	cmake --build $(WIN32_BUILD) -j $(JOBS)
	cd $(WIN32_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)
	cmake --build $(WIN64_BUILD) -j $(JOBS)
	cd $(WIN64_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# Release archives: the programs, README.md and LICENSE for Linux x86-64
# (.tar.gz), Windows 32-bit and 64-bit (.zip).
dist: windows $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)
	rm -rf $(DIST) && mkdir -p $(DIST)
	tools/dist-pack $(DIST)/kavo-ember-linux-x86_64.tar.gz $(addprefix $(BUILD)/,$(PROGRAMS))
	tools/dist-pack $(DIST)/kavo-ember-windows-32bit.zip \
		$(addprefix $(WIN32_BUILD)/,$(addsuffix .exe,$(PROGRAMS)))
	tools/dist-pack $(DIST)/kavo-ember-windows-64bit.zip \
		$(addprefix $(WIN64_BUILD)/,$(addsuffix .exe,$(PROGRAMS)))

clean:
	rm -rf $(BUILD)

clean-windows:
	rm -rf $(WIN32_BUILD) $(WIN64_BUILD) $(DIST)
