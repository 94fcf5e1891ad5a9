# The README's commands. CMake and Ninja do the building; this file only names the steps.
#
# Three build trees: build/ for play and the tests (optimised, the assertions on), build-release/
# for what make install installs and make bench measures (the assertions off), build-sanitize/ and
# build-fuzz/ for the sanitizers and libFuzzer.

PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 30
# make test LAYER=unit runs one layer of the tests: unit, session, e2e or fuzz-replay.
LAYER ?=

.PHONY: all build play practice test test-sanitize lint crash-test record-golden bench bench-doc \
	fuzz fuzz-run install clean

all: build

# A tree is configured again when the presets change.
build/build.ninja: CMakePresets.json
	cmake --preset default

build-release/build.ninja: CMakePresets.json
	cmake --preset release

build-sanitize/build.ninja: CMakePresets.json
	cmake --preset sanitize

build-fuzz/build.ninja: CMakePresets.json
	cmake --preset fuzz

build: build/build.ninja
	cmake --build build -j $(JOBS)

# What play needs: the door and sandinit, and none of the tests.
play_programs = cmake --build build -j $(JOBS) --target sandmyre sandinit
once_a_day = echo "A soldier plays once a day; make practice plays a fresh game in ./practice now."

# Lays out ./play with a fresh desert the first time, then plays there at the local console.
# (./game would be the source folder of the same name.)
play: build/build.ninja
	$(play_programs)
	@test -d play || build/sandinit play
	cd play && ../build/sandmyre LOCAL
	@$(once_a_day)

# A game of its own in ./practice, laid out anew each time, for another day's play at once.
practice: build/build.ninja
	$(play_programs)
	build/sandinit practice --force
	cd practice && ../build/sandmyre LOCAL

# The tests' Debian packages installed when the machine lacks them (.ci/packages); a tree
# configured before GoogleTest was there is configured again: $(call test-tree,TREE,PRESET).
tests-configured = grep -q '^SANDMYRE_TESTS:INTERNAL=ON' $(1)/CMakeCache.txt 2>/dev/null
define test-tree
.ci/install-packages build test
$(call tests-configured,$(1)) || cmake --preset $(2)
@$(call tests-configured,$(1)) || { echo "make: GoogleTest is still not found in $(1)" >&2; exit 1; }
cmake --build $(1) -j $(JOBS)
ctest --test-dir $(1) --output-on-failure -j $(JOBS) $(if $(LAYER),-L '^$(LAYER)$$')
endef

test: build/build.ninja
	$(call test-tree,build,default)

test-sanitize: build-sanitize/build.ninja
	$(call test-tree,build-sanitize,sanitize)

# clang-format's layout and clang-tidy's checks (.clang-format, .clang-tidy) over the tree.
lint: build/build.ninja
	.ci/install-packages build lint
	.ci/lint build $(JOBS)

# The long form of the crash and concurrency tests (docs/reliability.md): 1000 kills, and eight
# nodes of 200 rounds of a day each, the ledger kept every round; the figures are printed.
crash-test: build
	SANDMYRE_LONG_RUN=1 build/tests/reliability_tests --gtest_filter='Crash.*:Concurrency.*'

# After an intended change of behaviour: the golden calls are recorded anew (tests/golden/README.md).
record-golden: build
	SANDMYRE_RECORD_GOLDEN=1 build/tests/golden_tests

# The micro-benchmarks, then the door's figures beside their references and targets (QUICK=1 for
# a fast look), of the release build. A missed target is printed; it does not fail.
bench: build-release/build.ninja
	.ci/install-packages build bench
	cmake --build build-release -j $(JOBS) --target benchmarks door_figures
	build-release/bench/benchmarks
	build-release/bench/door_figures $(if $(QUICK),--quick)

# A full run of the figures, written into the table of docs/performance.md.
bench-doc: build-release/build.ninja
	cmake --build build-release -j $(JOBS) --target door_figures
	build-release/bench/door_figures --document docs/performance.md

# The fuzz harnesses as libFuzzer programs, built with clang in build-fuzz/.
fuzz: build-fuzz/build.ninja
	.ci/install-packages build fuzz
	cmake --build build-fuzz --target fuzzers -j $(JOBS)

# Every harness for FUZZ_SECONDS seconds of new inputs; fails when one of them finds a fault.
fuzz-run: fuzz
	JOBS=$(JOBS) fuzz/run_harnesses.sh build-fuzz $(FUZZ_SECONDS)

# The programs of the release build (sandtool where libssl-dev is), stripped of their debugging
# information, with the game data and the manual pages.
install: build-release/build.ninja
	cmake --build build-release -j $(JOBS) --target programs
	DESTDIR="$(DESTDIR)" cmake --install build-release --prefix "$(PREFIX)" --strip

clean:
	rm -rf build build-release build-sanitize build-fuzz
