# The two quick-start commands and a few more. Every target that builds first
# installs what its tier of work needs and is missing (scripts/install-deps
# TIER): make build and make demo the build tier only, make test all.
BUILD := build
# The builds' own make runs do not announce every folder they enter.
MAKEFLAGS += --no-print-directory
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build test stress demo install package package-arm64 clean mutants web serve format

all: build

# WERROR=ON (as CI runs make test) builds every folder with warnings as
# errors; a user's build leaves them warnings.
WERROR := OFF

# Configures a build folder from a preset of CMakePresets.json:
# $(call configure,PRESET,FOLDER,MORE OPTIONS). What CMake says is kept in
# FOLDER/configure.log and shown but for its routine lines (the preset's
# variables, "Configuring done" and the like), so that a warning or a missing
# library ("SDL2 not found") is seen; all of it when configuring fails.
define configure
	@mkdir -p $(2)
	@cmake --preset $(1) -B $(2) --log-level=NOTICE -DPRACTICUM_WERROR=$(WERROR) $(3) > $(2)/configure.log 2>&1 \
	  || { cat $(2)/configure.log; exit 1; }
	@grep -v -e '^Preset \(CMake\|environment\) variables:$$' -e '^  [A-Za-z0-9_]*\(:[A-Z]*\)\?=' -e '^$$' \
	  -e '^-- \(Configuring done\|Generating done\|Build files have been written to\)' \
	  $(2)/configure.log || true
endef

deps: deps-test

# deps-build, deps-test, ...: the packages of one tier.
deps-%:
	@scripts/install-deps $*

build: deps-build
	$(call configure,release,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS)

# make test leaves out the heavy repeats labelled "stress" (a light version
# of each is in the suite); make stress runs them alone.
test: deps-test build web
	@ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) --label-exclude stress
	@$(MAKE) --no-print-directory test-sanitize
	@$(MAKE) --no-print-directory test-arm64

# The demo builds the programs alone (not the tests).
demo: deps-build
	$(call configure,release,$(BUILD))
	@cmake --build $(BUILD) -j $(JOBS) --target programs
	@scripts/demo $(BUILD)/bin out

# The heavy repeats that make test runs only lightly (the tests labelled
# stress, listed in tests/CMakeLists.txt), natively and under the
# sanitizers: 400 runs at once saving the same files, five rounds; every
# address-space limit from where each program starts to where it ends well;
# 200 rounds of each window test, several at once; the shortest decimal's
# fast path against the reader's search on millions of Reals; the random
# conversions, elementary functions and number model on many more cases, the
# random whole-program runs natively, under the sanitizers and under Node,
# and the fuzz targets for longer.
stress: deps-test build web sanitize
	@ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) --label-regex stress
	@ctest --test-dir $(SANITIZE_BUILD) --output-on-failure --no-tests=error -j $(JOBS) --label-regex stress

# The web edition: the five programs built to WebAssembly with Debian's
# emscripten, and the static site in build-web/site/ (the page, its script
# and style, xterm.js, one .js and .wasm per program); build-web/node/ holds
# the same programs for Node (node build-web/node/curvefit.js < input).
# Debian's emscripten finds Debian's acorn through NODE_PATH. make serve
# shows the site at http://localhost:8000/.
WEB_BUILD := build-web
web: deps-web web/node_modules/.package-lock.json
	$(call configure,web,$(WEB_BUILD))
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

# The npm packages of web/package-lock.json, again whenever it changes. Their
# install scripts are not run: the one there is (vnu-jar's) would fetch a
# Java runtime, which the test tier installs from Debian instead.
web/node_modules/.package-lock.json: web/package-lock.json | deps-web
	@cd web && npm ci --no-audit --no-fund --loglevel=error --ignore-scripts

serve: web
	@echo "serve: http://localhost:8000/"
	@python3 -m http.server 8000 --bind 127.0.0.1 --directory $(WEB_BUILD)/site

# PREFIX=/usr/local by default: sudo make install
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the programs and their manual pages, in build/; make
# package-arm64 makes the arm64 one from the cross build, in build-arm64/.
package: deps-package build
	@cd $(BUILD) && cpack -G DEB

package-arm64: deps-package-arm64
	$(ARM64_CONFIGURE)
	@cmake --build $(ARM64_BUILD) -j $(JOBS) --target programs practicum_gzipped
	@cd $(ARM64_BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(WEB_BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(MUTANTS_BUILD) $(ARM64_BUILD) out

# The C and C++ sources laid out as .clang-format says (clang-format 14, of
# the test tier); a tooling test checks that they are.
format:
	@scripts/format

# Each fault of tests/mutants/ put into a copy of the tree, built in Release
# and run through the test suite (not part of make test): lists the faults
# the suite does not catch; the last line reads "N mutants, M survived".
MUTANTS_BUILD := build-mutants
mutants: deps-test
	@scripts/mutants

# The benchmarks in their own Release build folder: whole runs of the five
# programs against the floor program, then the microbenchmarks, then the web
# edition's weight, its first prompt (throttled 4 x and not, cold and warm,
# against a floor page), a first visit's bytes and its replays (when make web
# has built it; WEB_REFERENCE=FOLDER measures an earlier site in turns with
# it).
BENCH_BUILD := build-bench
WEB_REFERENCE :=
.PHONY: bench
bench: deps-bench
	$(call configure,bench,$(BENCH_BUILD))
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@$(BENCH_BUILD)/bench/whole_runs $(BENCH_BUILD)/bin examples $(BENCH_BUILD)/bench/bench_floor
	@echo
	@$(BENCH_BUILD)/bench/micro
	@echo
	@node bench/web_bench.mjs $(WEB_BUILD)/site 7 $(WEB_REFERENCE)

# The sanitizer build: the whole suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer, compiled by clang, which also builds the
# libFuzzer targets. make test runs its ctest: the fuzz targets briefly from
# their seed corpus, the random whole-program runs with a fixed seed.
SANITIZE_BUILD := build-asan
# The first clang found; SANITIZE_CXX=... on the command line picks another.
SANITIZE_CXX := $(firstword $(foreach c,clang++-14 clang++,$(if $(shell command -v $(c) 2>/dev/null),$(c))))
.PHONY: sanitize test-sanitize fuzz
sanitize: deps-test
	@test -n "$(SANITIZE_CXX)" || { echo "sanitize: no clang++-14 or clang++ found" >&2; exit 1; }
	$(call configure,sanitize,$(SANITIZE_BUILD),-DCMAKE_CXX_COMPILER=$(SANITIZE_CXX))
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

test-sanitize: sanitize
	@ctest --test-dir $(SANITIZE_BUILD) --output-on-failure --no-tests=error -j $(JOBS) --label-exclude stress

# Longer fuzzing: each fuzz target for FUZZ_SECONDS, the number model
# against the x87 on NUMBER_CASES operand pairs per operation, then RUNS
# random whole-program runs per program, both from SEED (a new one each time
# unless given: make fuzz SEED=1234). What the fuzz targets find lands in
# build-asan/fuzz/*-crashes/, failing random inputs in build-asan/.
FUZZ_SECONDS ?= 60
NUMBER_CASES ?= 10000000
RUNS ?= 1000
ifeq ($(origin SEED),undefined)
SEED := $(shell date +%s)
endif
fuzz: sanitize
	@for target in number_reader format_fixed; do \
	  log=$(SANITIZE_BUILD)/fuzz/$$target.log; \
	  echo "fuzz: $$target for $(FUZZ_SECONDS) s (log in $$log)"; \
	  $(SANITIZE_BUILD)/fuzz/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(SANITIZE_BUILD)/fuzz/$$target-crashes/ \
	    $(SANITIZE_BUILD)/fuzz/$$target-corpus tests/fuzz/corpus/$$target >$$log 2>&1 \
	    || { tail -n 60 $$log; exit 1; }; \
	  grep -e '^stat::number_of_executed_units' $$log; \
	done
	@if [ -x $(SANITIZE_BUILD)/tests/differential_tests ]; then \
	  echo "fuzz: $(NUMBER_CASES) operand pairs per operation, seed $(SEED)"; \
	  $(SANITIZE_BUILD)/tests/differential_tests --seed=$(SEED) --cases=$(NUMBER_CASES) --gtest_brief=1; \
	fi
	@echo "fuzz: $(RUNS) random runs per program, seed $(SEED)"
	@cd $(SANITIZE_BUILD) && tests/random_tests --seed=$(SEED) --runs=$(RUNS)

# The arm64 build, cross compiled (cmake/aarch64-linux-gnu.cmake), without the
# window and sixel drivers, and its whole suite run under qemu-aarch64: fewer
# random whole-program runs there (the preset's 100), as emulation is slow.
# Its last test saves every example's charts with both builds and compares
# them byte for byte.
ARM64_BUILD := build-arm64
.PHONY: test-arm64
ARM64_CONFIGURE = $(call configure,arm64,$(ARM64_BUILD),-DPRACTICUM_NATIVE_BIN_DIR=$(CURDIR)/$(BUILD)/bin)
test-arm64: deps-test build
	$(ARM64_CONFIGURE)
	@cmake --build $(ARM64_BUILD) -j $(JOBS)
	@ctest --test-dir $(ARM64_BUILD) --output-on-failure --no-tests=error -j $(JOBS) --label-exclude stress
