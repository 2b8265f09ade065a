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

.PHONY: all build run test clean perft-bench bench thread-bench pgo-profile install \
	windows windows-test dist clean-windows arm arm-test s390x s390x-test clean-cross deb

all: build

# Release speed. ARCH=native builds for this machine's processor (the default
# is the compiler's portable target). PGO=1, the default, compiles with a
# profile: the programs are first built instrumented in $(PGO_GEN) and trained
# on the bench positions (tools/pgo-train), again whenever they changed.
# Sanitizer and debug builds stay plain (PGO=0, no link-time optimisation).
ARCH ?=
PLAIN := $(findstring KAVO_SANITIZE,$(CMAKE_FLAGS))$(findstring Debug,$(CMAKE_FLAGS))
PGO ?= $(if $(PLAIN),0,1)
PGO_GEN = $(BUILD)/pgo-generate
PGO_DATA = $(abspath $(BUILD))/pgo-data
SPEED_FLAGS = -DKAVO_ARCH=$(ARCH) -DKAVO_LTO=$(if $(PLAIN),OFF,ON)
ifeq ($(PGO),1)
PROFILE = pgo-profile
CONFIG_FLAGS = $(SPEED_FLAGS) -DKAVO_PGO=use -DKAVO_PGO_DIR=$(PGO_DATA)
else
CONFIG_FLAGS = $(SPEED_FLAGS) -DKAVO_PGO=
endif

pgo-profile:
	cmake -S . -B $(PGO_GEN) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) $(SPEED_FLAGS) \
		-DKAVO_PGO=generate -DKAVO_PGO_DIR=$(PGO_DATA) >/dev/null
	cmake --build $(PGO_GEN) -j $(JOBS) --target kavo1 kavo2 kavo-tool
	@if [ ! -f $(PGO_DATA)/trained ] || \
	    [ -n "$$(find $(PGO_GEN)/kavo1 $(PGO_GEN)/kavo2 $(PGO_GEN)/kavo-tool -newer $(PGO_DATA)/trained)" ]; \
	then tools/pgo-train $(PGO_GEN) $(PGO_DATA) && \
	    find $(BUILD)/CMakeFiles -name '*.o' \( -path '*/kavo_core*' -o -path '*/kavo[12].dir/*' \
	        -o -path '*/kavo-tool.dir/*' \) -delete 2>/dev/null; fi # compiled anew with the profile

# Configured again when the speed settings change.
$(BUILD)/CMakeCache.txt: $(BUILD)/speed-flags
$(BUILD)/speed-flags: FORCE
	@mkdir -p $(BUILD)
	@echo '$(CONFIG_FLAGS)' | cmp -s - $@ || echo '$(CONFIG_FLAGS)' > $@
FORCE:

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) $(CONFIG_FLAGS)

build: $(BUILD)/CMakeCache.txt $(PROFILE)
	cmake --build $(BUILD) -j $(JOBS)

run: $(BUILD)/CMakeCache.txt $(PROFILE)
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

# The Windows builds are link-time optimised; a profile would have to be
# trained under Wine, so they are built without one.
WIN_SPEED_FLAGS = -DKAVO_LTO=ON

$(WIN32_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WIN32_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
		-DCMAKE_BUILD_TYPE=Release $(WIN_SPEED_FLAGS) $(CMAKE_FLAGS)

$(WIN64_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WIN64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=Release $(WIN_SPEED_FLAGS) $(CMAKE_FLAGS)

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

# Linux on 64-bit ARM and 32-bit ARM (ARMv7, hard float), and big-endian
# s390x, cross-built with Debian's toolchains and link-time optimised
# (without a profile, which would have to be trained under the emulator);
# their tests run under qemu-user. s390x runs the suites that read and
# write bytes (positions, keys, the book), the bench and the perft counts.
ARM64_BUILD ?= build-arm64
ARMV7_BUILD ?= build-armv7
S390X_BUILD ?= build-s390x
CROSS_SPEED_FLAGS = -DKAVO_LTO=ON
S390X_TESTS = ^(Attack|Fen|Keys|Legal|Make|MoveList|MoveText|Movegen|Perft|PerftTool|Rays|See|Trans|BookTest|BookProtocolTest|BenchSignature|PerftEpd|StaticPrograms)(\.|$$)

$(ARM64_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/linux-aarch64.cmake \
		-DCMAKE_BUILD_TYPE=Release $(CROSS_SPEED_FLAGS) $(CMAKE_FLAGS)

$(ARMV7_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ARMV7_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/linux-armv7.cmake \
		-DCMAKE_BUILD_TYPE=Release $(CROSS_SPEED_FLAGS) $(CMAKE_FLAGS)

$(S390X_BUILD)/CMakeCache.txt:
	cmake -S . -B $(S390X_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/linux-s390x.cmake \
		-DCMAKE_BUILD_TYPE=Release $(CROSS_SPEED_FLAGS) $(CMAKE_FLAGS)

# kavo1, kavo2 and kavo-tool for aarch64 and ARMv7, statically linked.
arm: $(ARM64_BUILD)/CMakeCache.txt $(ARMV7_BUILD)/CMakeCache.txt
	cmake --build $(ARM64_BUILD) -j $(JOBS) --target $(PROGRAMS)
	cmake --build $(ARMV7_BUILD) -j $(JOBS) --target $(PROGRAMS)

# Both ARM builds with their tests, run under qemu-user.
arm-test: arm
	cmake --build $(ARM64_BUILD) -j $(JOBS)
	cd $(ARM64_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)
	cmake --build $(ARMV7_BUILD) -j $(JOBS)
	cd $(ARMV7_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

s390x: $(S390X_BUILD)/CMakeCache.txt
	cmake --build $(S390X_BUILD) -j $(JOBS) --target $(PROGRAMS)

s390x-test: s390x
	cmake --build $(S390X_BUILD) -j $(JOBS)
	cd $(S390X_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) -R '$(S390X_TESTS)'

# Release archives: the programs, README.md and LICENSE for Linux x86-64,
# aarch64 and ARMv7 (.tar.gz, the programs statically linked), Windows
# 32-bit and 64-bit (.zip).
dist: windows arm $(BUILD)/CMakeCache.txt $(PROFILE)
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)
	tools/check-static $(foreach b,$(BUILD) $(ARM64_BUILD) $(ARMV7_BUILD),$(addprefix $(b)/,$(PROGRAMS)))
	rm -rf $(DIST) && mkdir -p $(DIST)
	tools/dist-pack $(DIST)/kavo-ember-linux-x86_64.tar.gz $(addprefix $(BUILD)/,$(PROGRAMS))
	tools/dist-pack $(DIST)/kavo-ember-linux-aarch64.tar.gz $(addprefix $(ARM64_BUILD)/,$(PROGRAMS))
	tools/dist-pack $(DIST)/kavo-ember-linux-armv7.tar.gz $(addprefix $(ARMV7_BUILD)/,$(PROGRAMS))
	tools/dist-pack $(DIST)/kavo-ember-windows-32bit.zip \
		$(addprefix $(WIN32_BUILD)/,$(addsuffix .exe,$(PROGRAMS)))
	tools/dist-pack $(DIST)/kavo-ember-windows-64bit.zip \
		$(addprefix $(WIN64_BUILD)/,$(addsuffix .exe,$(PROGRAMS)))

# The Debian package of the release programs (CPack), in $(DIST): kavo1,
# kavo2 and kavo-tool in /usr/games, the manual page, the README and the
# copyright file. tools/deb-test unpacks it into a scratch root and tries it.
deb: $(BUILD)/CMakeCache.txt $(PROFILE)
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)
	rm -rf $(BUILD)/package
	cd $(BUILD) && cpack -G DEB -B $(abspath $(BUILD))/package
	mkdir -p $(DIST) && cp $(BUILD)/package/*.deb $(DIST)/
	tools/deb-test $(DIST)/$$(cd $(BUILD)/package && ls *.deb)

clean:
	rm -rf $(BUILD)

clean-windows:
	rm -rf $(WIN32_BUILD) $(WIN64_BUILD) $(DIST)

clean-cross:
	rm -rf $(ARM64_BUILD) $(ARMV7_BUILD) $(S390X_BUILD)
