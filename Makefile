# Thin front end over CMake. `make` builds build/trimel; `make run` starts the
# reader on the bundled issue; `make test` runs every test through CTest.
BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BENCH_BUILD ?= $(BUILD)-bench

.PHONY: all deps configure run test bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

run: deps all
	@mkdir -p $(BUILD)/run
	@cp $(BUILD)/magazine/trimel.dat $(BUILD)/run/trimel.dat
	@cd $(BUILD)/run && ../trimel

test: deps all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Benchmarks, not tests: their tools and peers, a build of their own in the
# default configuration, then bench/run.py writes docs/benchmarks.md and
# docs/benchmark-pager.png (about a quarter of an hour).
bench:
	@scripts/install-bench-deps
	cmake -S . -B $(BENCH_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRIMEL_SANITIZE=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target bench_tools
	python3 bench/run.py --build $(BENCH_BUILD)

clean:
	rm -rf $(BUILD)
