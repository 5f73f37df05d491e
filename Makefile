# Two entry points: `make run` builds Release and starts the program,
# `make test` builds with AddressSanitizer/UBSan and runs every test headless.
# `make run` installs only what the program needs; the packages the tests,
# fuzzers and benchmarks use come with `make test`, `make fuzz` and `make bench`.
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# The widget libraries parse their common Qt headers once, from a
# precompiled header; the cache may store such compilations.
export CCACHE_SLOPPINESS := pch_defines,time_macros

RELEASE_DIR := build/release
SANITIZE_DIR := build/sanitize
FUZZ_DIR := build/fuzz
# Debug information of the sanitizer and fuzz builds: line tables are all a
# sanitizer report needs, and compile and link in a fraction of the time of
# full information. `make build-sanitize DEBUG_INFO=-g` for a debugger.
DEBUG_INFO ?= -g1
FUZZ_SECONDS ?= 30
# Every fuzz target by default; CI names a few to keep its time modest.
FUZZ_TARGETS ?= fuzzers

.PHONY: run test deps deps-test build-release build-sanitize bench format fuzz manual

BENCH ?= *

deps:
	bash scripts/install-deps.sh run

deps-test:
	bash scripts/install-deps.sh test

build-release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_BENCH=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build-release
	./$(RELEASE_DIR)/bin/OstrelReport

build-sanitize: deps-test
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_FLAGS_DEBUG="$(DEBUG_INFO) -O1" -DCMAKE_CXX_FLAGS_DEBUG="$(DEBUG_INFO) -O1" \
	  -DOSTREL_SANITIZE=ON -DOSTREL_BUILD_TESTS=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

test: build-sanitize
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# Prints "User Manual.pdf" again with new photographs of the program (the
# build prints it only when the manual's text changes). The photographs are
# left beside it as PNG files in app/core/user_manual_work of the build tree.
MANUAL_DIR ?= $(SANITIZE_DIR)
manual: build-sanitize
	rm -f "$(MANUAL_DIR)/bin/User Manual.pdf"
	cmake --build $(MANUAL_DIR) -j $(JOBS) --target user_manual
	ls "$(MANUAL_DIR)/bin/User Manual.pdf" $(MANUAL_DIR)/app/core/user_manual_work/*.png

# Builds the benchmarks in the Release tree and runs them one after another;
# BENCH picks some (`make bench BENCH=bench_library_init`).
bench: deps-test
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_BENCH=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	set -e; for b in $$(find $(RELEASE_DIR)/bench -maxdepth 1 -type f -executable -name '$(BENCH)' | sort); do \
	  echo "== $$b"; $$b; done

# Builds every fuzz target with clang's libFuzzer and runs each for FUZZ_SECONDS.
fuzz:
	bash scripts/install-deps.sh test clang libclang-rt-14-dev
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_C_FLAGS_DEBUG="$(DEBUG_INFO) -O1" -DCMAKE_CXX_FLAGS_DEBUG="$(DEBUG_INFO) -O1" \
	  -DOSTREL_SANITIZE=ON -DOSTREL_LIBFUZZER=ON -DOSTREL_BUILD_TESTS=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)
	bash scripts/run-fuzzers.sh $(FUZZ_DIR)/fuzzers $(FUZZ_SECONDS)

format: deps-test
	git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
