# Thin wrapper over CMake. `make run` starts the two-thread engine,
# `make test` builds everything and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all build run test clean perft-bench bench thread-bench pgo-profile

all: build

# Release speed. ARCH=native builds for this machine's processor (the default
# is the compiler's portable target). PGO=1, the default, compiles with a
# profile: the programs are first built instrumented in $(PGO_GEN) and trained
# on the bench positions (tools/pgo-train), again whenever they changed.
# Sanitizer builds stay plain (PGO=0, no link-time optimisation).
ARCH ?=
SANITIZED := $(findstring KAVO_SANITIZE,$(CMAKE_FLAGS))
PGO ?= $(if $(SANITIZED),0,1)
PGO_GEN = $(BUILD)/pgo-generate
PGO_DATA = $(abspath $(BUILD))/pgo-data
SPEED_FLAGS = -DKAVO_ARCH=$(ARCH) -DKAVO_LTO=$(if $(SANITIZED),OFF,ON)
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

clean:
	rm -rf $(BUILD)
