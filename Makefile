# The README's commands. CMake and Ninja do the building; this file only names the steps.

PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 30

.PHONY: all build play test test-sanitize crash-test record-golden bench bench-doc fuzz fuzz-run \
	install clean

all: build

build/build.ninja:
	cmake --preset default

build: build/build.ninja
	cmake --build build -j $(JOBS)

build-sanitize/build.ninja:
	cmake --preset sanitize

build-fuzz/build.ninja:
	cmake --preset fuzz

# Lays out ./play with a fresh desert the first time, then plays there at the local console.
# (./game would be the source folder of the same name.)
play: build
	@test -d play || build/sandinit play
	cd play && ../build/sandmyre LOCAL

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize/build.ninja
	cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# The long form of the crash and concurrency tests (docs/reliability.md): 1000 kills, and eight
# nodes of 200 days each; the figures are printed.
crash-test: build
	SANDMYRE_LONG_RUN=1 build/tests/reliability_tests --gtest_filter='Crash.*:Concurrency.*'

# After an intended change of behaviour: the golden calls are recorded anew (tests/golden/README.md).
record-golden: build
	SANDMYRE_RECORD_GOLDEN=1 build/tests/golden_tests

# The micro-benchmarks, then the door's figures beside their references and targets (QUICK=1 for
# a fast look). A missed target is printed; it does not fail.
bench: build
	cmake --build build -j $(JOBS) --target benchmarks door_figures
	build/bench/benchmarks
	build/bench/door_figures $(if $(QUICK),--quick)

# A full run of the figures, written into the table of docs/performance.md.
bench-doc: build
	cmake --build build -j $(JOBS) --target door_figures
	build/bench/door_figures --document docs/performance.md

# The fuzz harnesses as libFuzzer programs, built with clang in build-fuzz/.
fuzz: build-fuzz/build.ninja
	cmake --build build-fuzz --target fuzzers -j $(JOBS)

# Every harness for FUZZ_SECONDS seconds of new inputs; fails when one of them finds a fault.
fuzz-run: fuzz
	fuzz/run_harnesses.sh build-fuzz $(FUZZ_SECONDS)

install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

clean:
	rm -rf build build-sanitize build-fuzz
