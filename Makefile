# Thin front end over CMake. `make` builds build/trimel; `make run` starts the
# reader on the bundled issue; `make test` runs every test through CTest.
BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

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

clean:
	rm -rf $(BUILD)
