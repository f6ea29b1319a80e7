# Thin front end over CMake. `make` builds everything into build/; `make run`
# builds only the reader and the bundled issue and starts it (ARGS=--mute, say);
# `make test` runs every test through CTest, in the normal build and again in a
# sanitized one (clang, AddressSanitizer and UndefinedBehaviorSanitizer, with
# the fuzz targets); `make fuzz` runs each fuzz target for FUZZ_SECONDS;
# `make screenshots` redraws the README's pictures with trimel-shot.
# `make web` builds the reader for a web page with emscripten and writes the
# bundled issue's page into $(WEB_SITE) (docs/web.md); `make test` runs the
# page's tests in the system's headless Chromium too.
# `make install` puts the programs, the modules, the manual pages, the issue
# and the docs under PREFIX (DESTDIR is honoured), `make uninstall` removes
# what it put there, and `make package` builds the Debian packages trimel and
# trimel-web in build-package/ (which `make test` builds once more and holds
# to lintian).
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_SECONDS ?= 600
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BENCH_BUILD ?= $(BUILD)-bench
PACKAGE_BUILD ?= $(BUILD)-package
WEB_BUILD ?= $(BUILD)-web
WEB_SITE ?= $(WEB_BUILD)/site
# emscripten's linker looks for its node modules where Debian puts them.
WEB_ENV := NODE_PATH=/usr/share/nodejs
PREFIX ?= /usr/local
ARGS ?=
# What the reader needs at run time, and what make install puts in place.
RUN_TARGETS := trimel magazine
INSTALL_TARGETS := trimel trimel-pack trimel-check trimel-shot trimel-tunes trimel-web magazine
# What the web build runs of the native build's, and trimel-web with the issue.
WEB_HOST_TARGETS := trimel-fontgen trimel-tune-compiler trimel-tunes trimel-web magazine

.PHONY: all deps configure run test bench clean screenshots test-plain test-asan configure-asan fuzz tidy install uninstall package \
	web web-page

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTRIMEL_WEB_PAGE_DIR=$(abspath $(WEB_BUILD))/page

run: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	@$(BUILD)/trimel $(ARGS) $(BUILD)/magazine/trimel.dat

# The prefix is set at configure time: the manual pages name the installed
# issue, and the reader falls back on that place when it stands elsewhere.
install: deps configure
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALL_TARGETS) $(WEB_HOST_TARGETS)
	@$(MAKE) --no-print-directory web-page
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)
	@printf '%s\n' "$(DESTDIR)" > $(BUILD)/install_destdir

# Removes every file of the last make install (its manifest lists them
# without the DESTDIR, which make install notes beside it), then the folders
# of trimel's own (trimel/ and trimel-web/), the deepest first (the web
# page's tunes/ in web/).
uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "make uninstall: nothing installed from $(BUILD)" >&2; exit 1; }
	@dest="$$(cat $(BUILD)/install_destdir 2>/dev/null)"; \
	while IFS= read -r file || [ -n "$$file" ]; do \
		if [ -e "$$dest$$file" ] || [ -L "$$dest$$file" ]; then rm -f -- "$$dest$$file" && echo "removed $$dest$$file"; fi; \
	done < $(BUILD)/install_manifest.txt; \
	grep -E '/trimel(-web)?/' $(BUILD)/install_manifest.txt | xargs -r -d '\n' dirname | sort -ru | \
		while IFS= read -r folder; do [ ! -d "$$dest$$folder" ] || rmdir --ignore-fail-on-non-empty -- "$$dest$$folder"; done
	@rm -f $(BUILD)/install_manifest.txt $(BUILD)/install_destdir

# A build of its own for /usr, without tests; cpack writes the .deb there.
package: web
	cmake -S . -B $(PACKAGE_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
		-DTRIMEL_TESTS=OFF -DTRIMEL_WEB_PAGE_DIR=$(abspath $(WEB_BUILD))/page
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack
	@ls $(PACKAGE_BUILD)/trimel_*.deb $(PACKAGE_BUILD)/trimel-web_*.deb

# The README's pictures, drawn by trimel-shot from the bundled issue as the
# window mode shows it, and the page's in headless Chromium.
SHOT = $(BUILD)/trimel-shot -f $(BUILD)/magazine/trimel.dat
screenshots: deps all
	$(SHOT) -o docs/screenshot-cover.png cover
	$(SHOT) -o docs/screenshot-menu.png menu 8
	$(SHOT) -o docs/screenshot-article.png article Prank
	@$(MAKE) --no-print-directory web-page
	TRIMEL_BUILD=$(abspath $(BUILD)) TRIMEL_WEB_PAGE=$(abspath $(WEB_BUILD))/page \
		TRIMEL_NODE_MODULES=$(abspath $(BUILD))/tests/web/modules node tests/web/screenshot.mjs docs/screenshot-web.png

# The reader's web page: the native build's tools first (the web build runs
# them for the VGA font's source and the tunes), then emscripten's build of
# the reader into $(WEB_BUILD)/page, then the bundled issue's page, ready
# for any web server, in $(WEB_SITE).
web: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target $(WEB_HOST_TARGETS)
	@$(MAKE) --no-print-directory web-page

web-page:
	@test -f $(WEB_BUILD)/CMakeCache.txt || $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) $(GENERATOR) \
		-DTRIMEL_WEB=ON -DCMAKE_BUILD_TYPE=MinSizeRel -DTRIMEL_HOST_BUILD=$(abspath $(BUILD))
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	$(BUILD)/trimel-web --title "PHOSPHOR 9" --page $(WEB_BUILD)/page $(BUILD)/magazine/trimel.dat $(WEB_SITE)
	@echo "Serve it: python3 -m http.server --bind 127.0.0.1 --directory $(WEB_SITE)"

# Any sanitizer report stops the program at once with its stack, and so
# fails its test. Children that a test starts with a fresh environment get
# the same behaviour from the sanitizers' defaults.
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:print_stacktrace=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The two builds side by side, each one's output shown in one piece.
test: deps
	@$(MAKE) --no-print-directory -j2 --output-sync=target test-plain test-asan

test-plain: all
	@$(MAKE) --no-print-directory web-page
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

configure-asan:
	@test -f $(ASAN_BUILD)/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) $(GENERATOR) \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRIMEL_SANITIZE=ON -DTRIMEL_FUZZ=ON -DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS \
		-DTRIMEL_WEB_PAGE_DIR=$(abspath $(WEB_BUILD))/page

test-asan: configure-asan
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# Every fuzz target at once for FUZZ_SECONDS each, on a corpus kept in
# $(ASAN_BUILD)/fuzz-corpus/ between runs; crash inputs land in
# $(ASAN_BUILD)/tests/fuzz/fuzz-artifacts/.
fuzz: deps configure-asan
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target fuzzers
	cd $(ASAN_BUILD) && FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_RUNS=-1 FUZZ_CORPUS_ROOT=$(abspath $(ASAN_BUILD))/fuzz-corpus \
		ctest -L fuzz -j $(JOBS) --timeout $$(($(FUZZ_SECONDS) + 300)) --output-on-failure

# The checks of .clang-tidy on every source file of the normal build, through
# its compile_commands.json; the generated sources in the build tree are left
# out. About a minute and a half at JOBS=6, so not part of `make test`; CI
# (.ci/run) runs it after the tests.
tidy: deps all
	run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet '^(?!$(abspath $(BUILD))/)'

# Benchmarks, not tests: their tools and peers, a build of their own in the
# default configuration, then bench/run.py writes docs/benchmarks.md and
# docs/benchmark-pager.png (about a quarter of an hour), the web page's
# figures in headless Chromium among them.
bench: web
	@scripts/install-bench-deps
	cmake -S . -B $(BENCH_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRIMEL_SANITIZE=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target bench_tools
	python3 bench/run.py --build $(BENCH_BUILD) --web-page $(WEB_BUILD)/page $(if $(BENCH_BEFORE),--before $(BENCH_BEFORE))

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(PACKAGE_BUILD) $(WEB_BUILD)
