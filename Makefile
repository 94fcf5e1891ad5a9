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

.PHONY: all build play test test-sanitize lint crash-test record-golden bench bench-doc fuzz \
	fuzz-run install clean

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

# Lays out ./play with a fresh desert the first time, then plays there at the local console.
# (./game would be the source folder of the same name.)
play: build
	@test -d play || build/sandinit play
	cd play && ../build/sandmyre LOCAL

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS) $(if $(LAYER),-L '^$(LAYER)$$')

test-sanitize: build-sanitize/build.ninja
	cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS) $(if $(LAYER),-L '^$(LAYER)$$')

# clang-format's layout and clang-tidy's checks (.clang-format, .clang-tidy) over the tree.
lint: build/build.ninja
	.ci/lint build $(JOBS)

# The long form of the crash and concurrency tests (docs/reliability.md): 1000 kills, and eight
# nodes of 200 days each; the figures are printed.
crash-test: build
	SANDMYRE_LONG_RUN=1 build/tests/reliability_tests --gtest_filter='Crash.*:Concurrency.*'

# After an intended change of behaviour: the golden calls are recorded anew (tests/golden/README.md).
record-golden: build
	SANDMYRE_RECORD_GOLDEN=1 build/tests/golden_tests

# The micro-benchmarks, then the door's figures beside their references and targets (QUICK=1 for
# a fast look), of the release build. A missed target is printed; it does not fail.
bench: build-release/build.ninja
	cmake --build build-release -j $(JOBS) --target benchmarks door_figures
	build-release/bench/benchmarks
	build-release/bench/door_figures $(if $(QUICK),--quick)

# A full run of the figures, written into the table of docs/performance.md.
bench-doc: build-release/build.ninja
	cmake --build build-release -j $(JOBS) --target door_figures
	build-release/bench/door_figures --document docs/performance.md

# The fuzz harnesses as libFuzzer programs, built with clang in build-fuzz/.
fuzz: build-fuzz/build.ninja
	cmake --build build-fuzz --target fuzzers -j $(JOBS)

# Every harness for FUZZ_SECONDS seconds of new inputs; fails when one of them finds a fault.
fuzz-run: fuzz
	fuzz/run_harnesses.sh build-fuzz $(FUZZ_SECONDS)

# The three programs of the release build, with the game data and the manual pages.
install: build-release/build.ninja
	cmake --build build-release -j $(JOBS) --target sandmyre sandtool sandinit
	DESTDIR="$(DESTDIR)" cmake --install build-release --prefix "$(PREFIX)"

clean:
	rm -rf build build-release build-sanitize build-fuzz
