# The README's commands. Each target installs what is missing first, so a fresh Debian 12 machine
# needs nothing but make and this checkout.
.PHONY: deps play test bench build-test build-release models clean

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

# Rebuilds content/models/*.glb from their Blender scripts; MODELS="soldier" rebuilds only those.
models:
	@./tools/models/build.sh $(MODELS)

clean:
	rm -rf build
