# The two quick-start commands and a few more. Every target that builds first
# installs what is missing (scripts/install-deps).
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build test demo install package clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	@scripts/demo $(BUILD)/bin out

# PREFIX=/usr/local by default: sudo make install
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the programs and their manual pages, in build/.
package: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) out

# The benchmarks in their own Release build folder: whole runs of the five
# programs against the floor programs, then the microbenchmarks.
BENCH_BUILD := build-bench
.PHONY: bench
bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DPRACTICUM_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@$(BENCH_BUILD)/bench/whole_runs $(BENCH_BUILD)/bin examples \
	  $(BENCH_BUILD)/bench/bench_floor $(BENCH_BUILD)/bench/bench_floor_cxx
	@echo
	@$(BENCH_BUILD)/bench/micro
