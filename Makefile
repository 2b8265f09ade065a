# Kavo Ember's build, a thin wrapper over CMake. `make help` lists the
# targets: each target line ending in "## text" and each line starting with
# "## " is shown there, in this file's order, so a new block brings its own
# lines.

## Settings (make TARGET NAME=value ...):
##   BUILD=build        the build folder
##   JOBS=N             parallel jobs (default: every core)
##   PGO=1              profile-guided; PGO=0 a plain -O2 -flto build
##   ARCH=native        build for this machine's processor (default: portable)
##   CMAKE_FLAGS=...    more CMake settings, such as -DCMAKE_BUILD_TYPE=Debug
##   PREFIX=/usr/local  where `make install` puts the programs
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
ARCH ?=
PROGRAMS = kavo1 kavo2 kavo-tool

# ---------------------------------------------------------------------------
# The native build. PGO=1, the default, compiles the programs with a profile:
# built instrumented in $(PGO_GEN) and trained on the bench positions
# (tools/pgo-train). The profile is trained when there is none for these
# settings (a fresh clone, as in CI: the tests then check truly
# profile-guided programs), by `make pgo-profile`, and always by `make dist`.
# Otherwise a touched source compiles alone against the profile there is.
# Sanitizer and debug builds stay plain (PGO=0, no link-time optimisation).
PLAIN := $(findstring KAVO_SANITIZE,$(CMAKE_FLAGS))$(findstring Debug,$(CMAKE_FLAGS))
PGO ?= $(if $(PLAIN),0,1)
PGO_GEN = $(BUILD)/pgo-generate
PGO_DATA = $(abspath $(BUILD))/pgo-data
PGO_STAMP = $(PGO_DATA)/trained
SPEED_FLAGS = -DKAVO_ARCH=$(ARCH) -DKAVO_LTO=$(if $(PLAIN),OFF,ON)
# What a profile was trained for, kept in its stamp.
PGO_SETTINGS = $(CMAKE_FLAGS) $(SPEED_FLAGS)
ifeq ($(PGO),1)
PROFILE = pgo-ready
CONFIG_FLAGS = $(SPEED_FLAGS) -DKAVO_PGO=use -DKAVO_PGO_DIR=$(PGO_DATA)
else
CONFIG_FLAGS = $(SPEED_FLAGS) -DKAVO_PGO=
endif

.PHONY: all build run test bench perft-bench thread-bench install pgo-profile pgo-ready
all: build ## the default: build the programs and the tests

build: $(BUILD)/CMakeCache.txt $(PROFILE) ## build kavo1, kavo2, kavo-tool and the tests
	cmake --build $(BUILD) -j $(JOBS)

run: $(BUILD)/CMakeCache.txt $(PROFILE) ## build and start kavo2, the two-thread engine
	cmake --build $(BUILD) -j $(JOBS) --target kavo2
	@$(BUILD)/kavo2

test: build ## build and run every test (with the bench signature and the perft file)
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

bench: build ## the bench: its node count (the signature) and speed
	$(BUILD)/kavo-tool bench

perft-bench: build ## perft 6 of the start position and 5 of the second one, with speed
	$(BUILD)/kavo-tool perft 6 "startpos"
	$(BUILD)/kavo-tool perft 5 "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"

thread-bench: build ## kavo1 against kavo2 over the bench positions (tools/thread-bench)
	tools/thread-bench $(BUILD)

install: build ## put kavo1, kavo2 and kavo-tool in PREFIX/bin
	cmake --install $(BUILD) --prefix $(PREFIX)

pgo-profile: ## train the profile anew (the next build compiles the programs with it)
	cmake -S . -B $(PGO_GEN) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) $(SPEED_FLAGS) \
		-DKAVO_PGO=generate -DKAVO_PGO_DIR=$(PGO_DATA) >/dev/null
	cmake --build $(PGO_GEN) -j $(JOBS) --target $(PROGRAMS)
	tools/pgo-train $(PGO_GEN) $(PGO_DATA)
	@echo '$(PGO_SETTINGS)' > $(PGO_STAMP)

pgo-ready: ## train the profile only if there is none for these settings
	@if [ "$$(cat $(PGO_STAMP) 2>/dev/null)" != '$(PGO_SETTINGS)' ]; then \
	    $(MAKE) --no-print-directory pgo-profile; \
	elif [ -n "$$(find src tools -newer $(PGO_STAMP) \( -name '*.cpp' -o -name '*.h' \) | head -n 1)" ]; \
	then echo "note: sources changed since the profile was trained (make pgo-profile trains it anew)"; fi

# Configured again when the settings change.
$(BUILD)/CMakeCache.txt: $(BUILD)/speed-flags
$(BUILD)/speed-flags: FORCE
	@mkdir -p $(BUILD)
	@echo '$(CMAKE_FLAGS) $(CONFIG_FLAGS)' | cmp -s - $@ || echo '$(CMAKE_FLAGS) $(CONFIG_FLAGS)' > $@
FORCE:

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) $(CONFIG_FLAGS)

# ---------------------------------------------------------------------------
# The same suite in the checking builds that CI runs, each in its own folder.
ASAN_OPTIONS ?= abort_on_error=1:detect_leaks=0
UBSAN_OPTIONS ?= halt_on_error=1:print_stacktrace=1
TSAN_OPTIONS ?= halt_on_error=1:exitcode=66

.PHONY: debug-test asan-test tsan-test
debug-test: ## every test with the asserts on, in build-debug
	$(MAKE) --no-print-directory test BUILD=build-debug CMAKE_FLAGS=-DCMAKE_BUILD_TYPE=Debug

asan-test: ## every test under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan
	ASAN_OPTIONS=$(ASAN_OPTIONS) UBSAN_OPTIONS=$(UBSAN_OPTIONS) \
		$(MAKE) --no-print-directory test BUILD=build-asan CMAKE_FLAGS=-DKAVO_SANITIZE=address,undefined

tsan-test: ## every test under ThreadSanitizer, in build-tsan
	TSAN_OPTIONS=$(TSAN_OPTIONS) \
		$(MAKE) --no-print-directory test BUILD=build-tsan CMAKE_FLAGS=-DKAVO_SANITIZE=thread

# ---------------------------------------------------------------------------
# The cross builds (Windows, ARM, s390x): each configured once from its
# toolchain file and link-time optimised, without a profile (it would have
# to be trained under the emulator); their tests run through the emulator
# the build sets up (Wine, qemu-user). cross_configure FOLDER TOOLCHAIN,
# cross_test FOLDER [CTEST ARGUMENTS].
CROSS_SPEED_FLAGS = -DKAVO_LTO=ON
cross_configure = cmake -S . -B $(1) -DCMAKE_TOOLCHAIN_FILE=cmake/$(2).cmake \
	-DCMAKE_BUILD_TYPE=Release $(CROSS_SPEED_FLAGS) $(CMAKE_FLAGS)
cross_test = cmake --build $(1) -j $(JOBS) && \
	cd $(1) && ctest --output-on-failure --no-tests=error -j $(JOBS) $(2)

# Windows, cross-built with mingw-w64 and tested through Wine.
WIN32_BUILD ?= build-win32
WIN64_BUILD ?= build-win64

$(WIN32_BUILD)/CMakeCache.txt:
	$(call cross_configure,$(WIN32_BUILD),mingw-i686)

$(WIN64_BUILD)/CMakeCache.txt:
	$(call cross_configure,$(WIN64_BUILD),mingw-x86_64)

.PHONY: windows windows-test
windows: $(WIN32_BUILD)/CMakeCache.txt $(WIN64_BUILD)/CMakeCache.txt ## the .exe programs, 32-bit and 64-bit
	cmake --build $(WIN32_BUILD) -j $(JOBS) --target $(PROGRAMS)
	cmake --build $(WIN64_BUILD) -j $(JOBS) --target $(PROGRAMS)

windows-test: windows ## both Windows builds with their tests, run through Wine
	$(call cross_test,$(WIN32_BUILD))
	$(call cross_test,$(WIN64_BUILD))

# ---------------------------------------------------------------------------
# Linux on 64-bit ARM and 32-bit ARM (ARMv7, hard float), and big-endian
# s390x, cross-built with Debian's toolchains; their tests run under
# qemu-user. s390x runs the suites that read and write bytes (positions,
# keys, the book), the bench and the perft counts.
ARM64_BUILD ?= build-arm64
ARMV7_BUILD ?= build-armv7
S390X_BUILD ?= build-s390x
S390X_TESTS = ^(Attack|Fen|Keys|Legal|Make|MoveList|MoveText|Movegen|Perft|PerftTool|Rays|See|Trans|BookTest|BookProtocolTest|BenchSignature|PerftEpd|StaticPrograms)(\.|$$)

$(ARM64_BUILD)/CMakeCache.txt:
	$(call cross_configure,$(ARM64_BUILD),linux-aarch64)

$(ARMV7_BUILD)/CMakeCache.txt:
	$(call cross_configure,$(ARMV7_BUILD),linux-armv7)

$(S390X_BUILD)/CMakeCache.txt:
	$(call cross_configure,$(S390X_BUILD),linux-s390x)

.PHONY: arm arm-test s390x s390x-test
arm: $(ARM64_BUILD)/CMakeCache.txt $(ARMV7_BUILD)/CMakeCache.txt ## the static programs for aarch64 and ARMv7
	cmake --build $(ARM64_BUILD) -j $(JOBS) --target $(PROGRAMS)
	cmake --build $(ARMV7_BUILD) -j $(JOBS) --target $(PROGRAMS)

arm-test: arm ## both ARM builds with their tests, run under qemu-user
	$(call cross_test,$(ARM64_BUILD))
	$(call cross_test,$(ARMV7_BUILD))

s390x: $(S390X_BUILD)/CMakeCache.txt ## the big-endian s390x programs
	cmake --build $(S390X_BUILD) -j $(JOBS) --target $(PROGRAMS)

s390x-test: s390x ## the byte-order suites of the s390x build under qemu-user
	$(call cross_test,$(S390X_BUILD),-R '$(S390X_TESTS)')

# ---------------------------------------------------------------------------
# Release archives: the programs, README.md and LICENSE for Linux x86-64,
# aarch64 and ARMv7 (.tar.gz, the programs statically linked), Windows
# 32-bit and 64-bit (.zip), the x86-64 Linux programs compiled with a
# profile trained on these very sources. The Debian package of the same
# programs (CPack): kavo1, kavo2 and kavo-tool in /usr/games, the manual
# page, the README and the copyright file; tools/deb-test unpacks it into
# a scratch root and tries it.
DIST ?= dist

.PHONY: dist deb
dist: windows arm $(BUILD)/CMakeCache.txt $(if $(filter 1,$(PGO)),pgo-profile) ## the release archives, in dist/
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

deb: $(BUILD)/CMakeCache.txt $(PROFILE) ## the Debian package, in dist/, tried by tools/deb-test
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)
	rm -rf $(BUILD)/package
	cd $(BUILD) && cpack -G DEB -B $(abspath $(BUILD))/package
	mkdir -p $(DIST) && cp $(BUILD)/package/*.deb $(DIST)/
	tools/deb-test $(DIST)/$$(cd $(BUILD)/package && ls *.deb)

# ---------------------------------------------------------------------------
.PHONY: clean clean-windows clean-cross help
clean: ## remove the build folder, its profile with it
	rm -rf $(BUILD)

clean-windows: ## remove the Windows builds and dist/
	rm -rf $(WIN32_BUILD) $(WIN64_BUILD) $(DIST)

clean-cross: ## remove the ARM and s390x builds
	rm -rf $(ARM64_BUILD) $(ARMV7_BUILD) $(S390X_BUILD)

help: ## this list
	@echo 'make TARGET [NAME=value ...]; targets:'
	@awk -F ':[^#]*## ' '/^[a-z][a-z0-9-]*:.*## / { printf "  %-14s %s\n", $$1, $$2 }' $(MAKEFILE_LIST)
	@awk '/^## / { print substr($$0, 4) }' $(MAKEFILE_LIST)

# ---------------------------------------------------------------------------
# The WebAssembly build (Debian's emscripten; its optimiser runs on node and
# needs acorn, which Debian's node-acorn puts in /usr/share/nodejs): kavo1,
# kavo2 and kavo-tool compiled in $(WEB_CMAKE), the page and the engine files
# laid out in $(WEB_BUILD), which any static host serves.
## Settings of the browser build: WEB_BUILD=build-web, WEB_PORT=8370 (web-serve),
##   WEB_SIMD=0 for browsers without WebAssembly SIMD (then make clean-web web)
WEB_BUILD ?= build-web
WEB_CMAKE ?= build-web-cmake
WEB_PORT ?= 8370
WEB_ENV = NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
# -O3: measured a few per cent faster than -O2. 128-bit SIMD (-msimd128,
# which the compiler uses where it vectorises) and link-time optimisation
# (KAVO_WEB_LTO) together cut the instructions of a search by 2.5 to 3.5 %.
# Every current browser runs SIMD (Chrome and Firefox since 2021, Safari
# since 16.4); WEB_SIMD=0 builds without it. A build folder keeps the flags
# it was configured with: make clean-web after a change.
WEB_SIMD ?= 1
WEB_SPEED_FLAGS = -DKAVO_OPT="-O3$(if $(filter 1,$(WEB_SIMD)), -msimd128)" -DKAVO_WEB_LTO=ON

.PHONY: web web-serve web-test web-bench clean-web

$(WEB_CMAKE)/CMakeCache.txt:
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_CMAKE) -DCMAKE_BUILD_TYPE=Release $(WEB_SPEED_FLAGS) \
		-DKAVO_GTEST_SOURCE=

web/node_modules/.package-lock.json: web/package-lock.json
	cd web && npm ci --no-audit --no-fund

web: $(WEB_CMAKE)/CMakeCache.txt web/node_modules/.package-lock.json ## kavo1, kavo2, kavo-tool as WebAssembly and the page, in WEB_BUILD
	$(WEB_ENV) cmake --build $(WEB_CMAKE) -j $(JOBS) --target kavo1 kavo2 kavo-tool
	node web/build.mjs $(WEB_CMAKE) $(WEB_BUILD)

web-serve: web ## serve the page on 127.0.0.1 with the cross-origin isolation headers
	node web/serve.mjs $(WEB_BUILD) --port $(WEB_PORT)

# The engines under node (against the native kavo1 of $(BUILD)), then the
# page in headless Chromium.
web-test: web $(BUILD)/CMakeCache.txt $(PROFILE) ## the wasm engines under node, the page in headless Chromium
	cmake --build $(BUILD) -j $(JOBS) --target kavo1 kavo-tool
	KAVO_WEB=$(abspath $(WEB_BUILD)) KAVO_NATIVE=$(abspath $(BUILD)) node --test web/test/node/engine.test.mjs
	KAVO_WEB=$(abspath $(WEB_BUILD)) node --test web/test/browser/page.test.mjs

web-bench: web $(BUILD)/CMakeCache.txt $(PROFILE) ## nodes per second: native, wasm under node and in Chromium
	cmake --build $(BUILD) -j $(JOBS) --target kavo1 kavo-tool
	node web/bench.mjs $(WEB_BUILD) $(BUILD)

clean-web: ## remove the browser build
	rm -rf $(WEB_BUILD) $(WEB_CMAKE)
