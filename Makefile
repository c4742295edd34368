# The README's commands. Each target installs what is missing first, so a fresh Debian 12 machine
# needs nothing but make and this checkout.
.PHONY: deps play test bench fuzz soak build-test build-release build-fuzz models install deb web web-serve web-test clean

JOBS ?= $(shell nproc)

deps:
	@./tools/deps.sh

build-test: deps
	@cmake --preset test >/dev/null
	@cmake --build --preset test -j $(JOBS)

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

test: build-test
	@ctest --preset test -j $(JOBS)

play: build-release
	./build/release/src/app/gunsight $(ARGS)

bench: build-release
	./build/release/bench/engine_bench
	SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} ./build/release/bench/render/render_bench
	SDL_AUDIODRIVER=dummy ./build/release/bench/match/match_bench
	SDL_AUDIODRIVER=dummy ./build/release/bench/match/match_bench --stress 100
	./build/release/bench/startup/startup_bench

# Rebuilds content/models/*.glb from their Blender scripts; MODELS="soldier" rebuilds only those.
models:
	@./tools/models/build.sh $(MODELS)

# Each fuzz target runs FUZZ_SECONDS (default ten minutes), all at once, one core each. New inputs go
# to build/fuzz/corpus/<target>; a crash leaves its input in build/fuzz/ (add it to fuzz/corpus/ once
# fixed, so make test keeps trying it).
FUZZ_SECONDS ?= 600
FUZZ_TARGETS := content json_record xml arabic picture settings_store replay model animation scenes ad_settings

build-fuzz:
	@./tools/deps.sh fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))

fuzz: build-fuzz
	@cd build/fuzz && for t in $(FUZZ_TARGETS); do \
	  mkdir -p corpus/$$t; \
	  ( ./fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -rss_limit_mb=4096 \
	      corpus/$$t ../../fuzz/corpus/$$t > fuzz_$$t.log 2>&1; \
	    echo "$$t: exit $$? $$(grep -ah 'stat::number_of_executed_units' fuzz_$$t.log)" ) & \
	done; wait

# Installs the game under PREFIX (default /usr/local), into DESTDIR when it is set, as packagers do:
# the program, its content, the desktop entry, icons, AppStream file and manual page.
PREFIX ?= /usr/local
install: build-release
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# A Debian package of the same files under /usr: build/release/gunsight_<version>_<arch>.deb.
deb: build-release
	@cd build/release && cpack -G DEB >/dev/null && ls "$$PWD"/gunsight_*.deb

# Automatic matches over all levels under the test build's sanitizers for SOAK_MINUTES, SOAK_JOBS at
# once; prints matches, sanitizer reports, crashes and hangs, and keeps the output of each bad one
# in build/soak/.
SOAK_MINUTES ?= 10
SOAK_JOBS ?= $(shell echo $$(( $(JOBS) / 2 > 0 ? $(JOBS) / 2 : 1 )))

soak: build-test
	@./tools/soak.sh build/test/src/app/gunsight $(SOAK_MINUTES) $(SOAK_JOBS) build/soak

shots: build-release
	SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} ./build/release/tools/readme_shots/readme_shots docs

# The game as a web page in build/web/: the libraries built for WebAssembly from Debian's source
# packages (once; kept in build/web-deps/), then the game. WEB_PORT is where make web-serve serves it.
WEB_PORT ?= 8080
WEB_ENV := NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch

web:
	@./tools/deps.sh web
	@./tools/web/build_libs.sh
	@$(WEB_ENV) cmake --preset web >/dev/null
	@$(WEB_ENV) cmake --build --preset web -j $(JOBS)
	@mkdir -p build/web
	@cp build/web-build/src/app/gunsight.html build/web/index.html
	@cp build/web-build/src/app/gunsight.js build/web-build/src/app/gunsight.wasm build/web-build/src/app/gunsight.data build/web/
	@echo "web page: build/web/ ($$(du -ch build/web/* | tail -n1 | cut -f1) to download)"

web-serve: web
	@echo "open http://127.0.0.1:$(WEB_PORT)/ (add ?level=1&bot to watch the automatic player)"
	@python3 -m http.server --bind 127.0.0.1 --directory build/web $(WEB_PORT)

# Opens the page in headless Chromium: the automatic player wins level 1, and a second visit finds
# the progress the first stored. Screenshots go to build/web-test/.
web-test: web
	@/usr/bin/python3 tools/web/browser_test.py build/web build/web-test

clean:
	rm -rf build
