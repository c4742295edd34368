# The README's commands. Each target installs what is missing first, so a fresh Debian 12 machine
# needs nothing but make and this checkout.
.PHONY: deps play test bench fuzz soak build-test build-release build-fuzz models install deb clean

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
	SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} ./build/release/bench/render/readme_shots docs

clean:
	rm -rf build
