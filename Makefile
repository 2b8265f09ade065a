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
##   PREFIX=/usr/local  where `make install` puts the programs and the manual page
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# CMake's build runs make inside make: without this every level prints
# "Entering directory" and "Leaving directory".
MAKEFLAGS += --no-print-directory
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
ARCH ?=
PROGRAMS = kavo1 kavo2 kavo-tool kavo-review
# The programs the profile is trained on.
PGO_PROGRAMS = kavo1 kavo2 kavo-tool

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

.PHONY: all build run test quick bench perft-bench thread-bench install pgo-profile pgo-ready pgo-note
all: build ## the default: build the programs and the tests

build: $(BUILD)/CMakeCache.txt $(PROFILE) ## build kavo1, kavo2, kavo-tool, kavo-review and the tests
	cmake --build $(BUILD) -j $(JOBS)

# The engine's banner comes first: the build says only that it builds, and
# shows its output only when it fails.
run: $(BUILD)/CMakeCache.txt $(PROFILE) ## build and start kavo2, the two-thread engine
	@if [ ! -x $(BUILD)/kavo2 ] || [ -n "$$(find src CMakeLists.txt -newer $(BUILD)/kavo2 | head -n 1)" ]; \
	then echo "building $(BUILD)/kavo2 ..."; fi
	@cmake --build $(BUILD) -j $(JOBS) --target kavo2 >$(BUILD)/run-build.log 2>&1 || \
	    { cat $(BUILD)/run-build.log; exit 1; }
	@$(BUILD)/kavo2

# ctest lists a skipped test without its output: tools/skipped-tests
# prints each one's reason.
test: build ## build and run every test (the slow ones too): what CI runs
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)
	@tools/skipped-tests $(BUILD)

# The inner loop: every test but the slow ones, those that wait out the
# clock or search deep, which `make test` and CI run. A slow test says so
# where it is written (a GoogleTest suite named ...Slow, or CMake's label),
# and carries the ctest label "slow".
quick: build ## the inner loop: build and run every test but the slow ones (label "slow")
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) -LE '^slow$$'
	@tools/skipped-tests $(BUILD)
	@tools/slow-tests $(BUILD)

bench: build pgo-note ## the bench: its node count (the signature) and speed
	$(BUILD)/kavo-tool bench

perft-bench: build pgo-note ## perft 6 of the start position and 5 of the second one, with speed
	$(BUILD)/kavo-tool perft 6 "startpos"
	$(BUILD)/kavo-tool perft 5 "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"

thread-bench: build pgo-note ## kavo1 against kavo2 over the bench positions (tools/thread-bench)
	tools/thread-bench $(BUILD)

install: build ## kavo1, kavo2, kavo-tool, kavo-review in PREFIX/bin, their manual pages in PREFIX/share/man/man6
	cmake --install $(BUILD) --prefix $(PREFIX)

pgo-profile: ## train the profile anew (the next build compiles the programs with it)
	cmake -S . -B $(PGO_GEN) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) $(SPEED_FLAGS) \
		-DKAVO_PGO=generate -DKAVO_PGO_DIR=$(PGO_DATA) >/dev/null
	cmake --build $(PGO_GEN) -j $(JOBS) --target $(PGO_PROGRAMS)
	tools/pgo-train $(PGO_GEN) $(PGO_DATA)
	@echo '$(PGO_SETTINGS)' > $(PGO_STAMP)

pgo-ready: ## train the profile only if there is none for these settings
	@if [ "$$(cat $(PGO_STAMP) 2>/dev/null)" != '$(PGO_SETTINGS)' ]; then \
	    $(MAKE) pgo-profile; fi

# Before a speed figure: a profile older than the sources gives a slower
# build than a fresh one.
pgo-note:
	@if [ '$(PGO)' = 1 ] && [ -n "$$(find src tools -newer $(PGO_STAMP) \( -name '*.cpp' -o -name '*.h' \) | head -n 1)" ]; \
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
	$(MAKE) test BUILD=build-debug CMAKE_FLAGS=-DCMAKE_BUILD_TYPE=Debug

asan-test: ## every test under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan
	ASAN_OPTIONS=$(ASAN_OPTIONS) UBSAN_OPTIONS=$(UBSAN_OPTIONS) \
		$(MAKE) test BUILD=build-asan CMAKE_FLAGS=-DKAVO_SANITIZE=address,undefined

tsan-test: ## every test under ThreadSanitizer, in build-tsan
	TSAN_OPTIONS=$(TSAN_OPTIONS) \
		$(MAKE) test BUILD=build-tsan CMAKE_FLAGS=-DKAVO_SANITIZE=thread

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
	(cd $(1) && ctest --output-on-failure --no-tests=error -j $(JOBS) $(2)) && \
	tools/skipped-tests $(1)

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
# Release archives, each named with the version: the programs, README.md
# and LICENSE for Linux x86-64, aarch64 and ARMv7 (.tar.gz, the programs
# statically linked) and Windows 32-bit and 64-bit (.zip), the programs
# stripped as the Debian package strips them (cmake --install --strip), the
# x86-64 Linux programs compiled with a profile trained on these very
# sources; the browser build's served folder as an archive and the engine's
# npm package (web-archive, web-package). The Debian package of the same programs (CPack): kavo1, kavo2
# and kavo-tool in /usr/games, the manual page, the README, the changelog
# and the copyright file; tools/deb-test unpacks it into a scratch root and
# tries it. Each target replaces only the files it writes in $(DIST) and
# then lists every archive and package there in SHA256SUMS; tools/dist-test
# checks what `make dist` wrote.
DIST ?= dist
# The version, written once: CMakeLists.txt's project line.
KAVO_VERSION := $(shell sed -n 's/^project.KavoEmber VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
RELEASE = kavo-ember-$(KAVO_VERSION)
# dist_pack NAME BUILD [.exe] [FILE...]: BUILD's programs installed stripped
# into BUILD/release, then packed as $(DIST)/$(RELEASE)-NAME with the FILEs.
dist_pack = rm -rf $(2)/release && cmake --install $(2) --strip --prefix $(abspath $(2))/release >/dev/null && \
	tools/dist-pack $(DIST)/$(RELEASE)-$(1) $(addprefix $(2)/release/bin/,$(addsuffix $(3),$(PROGRAMS))) $(4)
# kavo-review's Dask client beside the Linux programs.
DASK_CLIENT = release/share/kavo-ember/kavo-review-dask.py
dist_sums = cd $(DIST) && sha256sum $$(ls kavo-ember-* kavo-ember_* 2>/dev/null) > SHA256SUMS

.PHONY: dist deb
dist: windows arm web $(BUILD)/CMakeCache.txt $(if $(filter 1,$(PGO)),pgo-profile) ## the release archives, the npm package and SHA256SUMS, in dist/
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)
	mkdir -p $(DIST) && rm -f $(DIST)/kavo-ember-*.tar.gz $(DIST)/kavo-ember-*.zip $(DIST)/kavo-ember-*.tgz
	$(call dist_pack,linux-x86_64.tar.gz,$(BUILD),,$(BUILD)/$(DASK_CLIENT))
	$(call dist_pack,linux-aarch64.tar.gz,$(ARM64_BUILD),,$(ARM64_BUILD)/$(DASK_CLIENT))
	$(call dist_pack,linux-armv7.tar.gz,$(ARMV7_BUILD),,$(ARMV7_BUILD)/$(DASK_CLIENT))
	$(call dist_pack,windows-32bit.zip,$(WIN32_BUILD),.exe)
	$(call dist_pack,windows-64bit.zip,$(WIN64_BUILD),.exe)
	$(MAKE) --no-print-directory web-archive web-package WEB_DIST=$(abspath $(DIST))
	$(dist_sums)
	tools/dist-test $(DIST) $(KAVO_VERSION)

deb: $(BUILD)/CMakeCache.txt $(PROFILE) ## the Debian package, in dist/, tried by tools/deb-test
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)
	rm -rf $(BUILD)/package
	cd $(BUILD) && cpack -G DEB -B $(abspath $(BUILD))/package
	mkdir -p $(DIST) && rm -f $(DIST)/kavo-ember_*.deb && cp $(BUILD)/package/*.deb $(DIST)/
	tools/deb-test $(DIST)/$$(cd $(BUILD)/package && ls *.deb)
	$(dist_sums)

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
##   WEB_DIST=build-web-dist (where web-package and web-archive write),
##   WEB_SIMD=0 for browsers without WebAssembly SIMD
WEB_BUILD ?= build-web
WEB_CMAKE ?= build-web-cmake
WEB_PORT ?= 8370
WEB_DIST ?= $(WEB_BUILD)-dist
WEB_ENV = NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
# -O3: measured a few per cent faster than -O2. 128-bit SIMD (-msimd128,
# which the compiler uses where it vectorises) and link-time optimisation
# (KAVO_WEB_LTO) together cut the instructions of a search by 2.5 to 3.5 %.
# Every current browser runs SIMD (Chrome and Firefox since 2021, Safari
# since 16.4); WEB_SIMD=0 builds without it.
WEB_SIMD ?= 1
WEB_SPEED_FLAGS = -DKAVO_OPT="-O3$(if $(filter 1,$(WEB_SIMD)), -msimd128)" -DKAVO_WEB_LTO=ON

.PHONY: web web-serve web-test web-bench web-review-bench web-package web-archive clean-web

# Configured again when the settings change (WEB_SIMD among them).
$(WEB_CMAKE)/CMakeCache.txt: $(WEB_CMAKE)/speed-flags
$(WEB_CMAKE)/speed-flags: FORCE
	@mkdir -p $(WEB_CMAKE)
	@echo '$(WEB_SPEED_FLAGS)' | cmp -s - $@ || echo '$(WEB_SPEED_FLAGS)' > $@

$(WEB_CMAKE)/CMakeCache.txt:
	@mkdir -p $(WEB_CMAKE)
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_CMAKE) -DCMAKE_BUILD_TYPE=Release $(WEB_SPEED_FLAGS) \
		>$(WEB_CMAKE)/configure.log 2>&1 || { cat $(WEB_CMAKE)/configure.log; false; }

# npm's warnings are left out: the page's libraries declare the node of their
# own development (chessground 24, chessops' @badrap/result 22), not one
# that their bundled code needs; the build runs on node 18 and 20.
web/node_modules/.package-lock.json: web/package-lock.json
	cd web && npm ci --no-audit --no-fund --loglevel=error

web: $(WEB_CMAKE)/CMakeCache.txt web/node_modules/.package-lock.json ## kavo1, kavo2, kavo-tool as WebAssembly and the page, in WEB_BUILD
	$(WEB_ENV) cmake --build $(WEB_CMAKE) -j $(JOBS) --target kavo1 kavo2 kavo-tool
	node web/build.mjs $(WEB_CMAKE) $(WEB_BUILD)

web-serve: web ## serve the page on 127.0.0.1 with the cross-origin isolation headers
	node web/serve.mjs $(WEB_BUILD) --port $(WEB_PORT)

# The release's web files, named with the project's version (CMake's, of
# $(WEB_CMAKE)): the engine's npm package, and the served folder as an
# archive that any static host can serve once unpacked.
web-package: web ## the engine's npm package, kavo-ember-VERSION.tgz, in WEB_DIST
	node web/package.mjs $(WEB_BUILD) $(WEB_CMAKE) $(WEB_DIST)

web-archive: web ## the page and the engines, kavo-ember-VERSION-web.tar.gz, in WEB_DIST
	@mkdir -p $(WEB_DIST)
	@name=kavo-ember-$$(node web/package.mjs --version $(WEB_CMAKE))-web && \
	tar -czf $(WEB_DIST)/$$name.tar.gz --sort=name --owner=0 --group=0 --numeric-owner \
		--transform "s|^\.|$$name|" -C $(WEB_BUILD) . && echo $(WEB_DIST)/$$name.tar.gz

# The bundlers of the package's test apps (Vite, webpack), pinned by their
# own lockfile.
web/test/bundlers/node_modules/.package-lock.json: web/test/bundlers/package-lock.json
	cd web/test/bundlers && npm ci --no-audit --no-fund --loglevel=error

# The engines under node (against the native kavo1 of $(BUILD)), then the
# engines and the page in headless Chromium, then the npm package in apps
# that Vite and webpack build.
web-test: web $(BUILD)/CMakeCache.txt $(PROFILE) web/test/bundlers/node_modules/.package-lock.json ## the wasm engines under node, the page in headless Chromium, the package in Vite and webpack
	cmake --build $(BUILD) -j $(JOBS) --target kavo1 kavo-tool
	cd web && npm run --silent check
	KAVO_WEB=$(abspath $(WEB_BUILD)) KAVO_WEB_CMAKE=$(abspath $(WEB_CMAKE)) KAVO_NATIVE=$(abspath $(BUILD)) \
		node --test web/test/node/*.test.mjs
	KAVO_WEB=$(abspath $(WEB_BUILD)) node --test web/test/browser/engine.test.mjs web/test/browser/page.test.mjs
	KAVO_WEB=$(abspath $(WEB_BUILD)) KAVO_WEB_CMAKE=$(abspath $(WEB_CMAKE)) node --test web/test/bundlers/bundlers.test.mjs

web-bench: web $(BUILD)/CMakeCache.txt $(PROFILE) ## nodes per second: native, wasm under node and in Chromium
	cmake --build $(BUILD) -j $(JOBS) --target kavo1 kavo-tool
	node web/bench.mjs $(WEB_BUILD) $(BUILD)

# Game reviews in headless Chromium, pinned to two cores (CI's machine has
# two) where taskset is there; more budgets and rounds: node
# web/review-bench.mjs $(WEB_BUILD) --budgets 200000,400000 --rounds 3.
# (The command is a variable: written inside $(if ...), its comma would end
# the condition's "then" there, pinning the bench to core 0 alone.)
PIN_TWO_CORES = taskset -c 0,1
web-review-bench: web ## game reviews in Chromium: seconds a game, positions a second, agreement with 4x the budget
	$(if $(shell command -v taskset),$(PIN_TWO_CORES)) node web/review-bench.mjs $(WEB_BUILD)

clean-web: ## remove the browser build
	rm -rf $(WEB_BUILD) $(WEB_CMAKE) $(WEB_DIST)
