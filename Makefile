# Sonvara: two commands on a fresh Debian 12 machine: `make run` and `make test`.
BUILD    ?= build
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX   ?= /usr/local

.PHONY: all deps configure build run test install deb sanitize bench fuzz clean

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/sonvara

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS) --timeout 600

# The player, its skins, the menu entry, the icon and the AppStream metadata
# under PREFIX (DESTDIR is honoured for staging).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same tree under /usr, left in $(BUILD)/.
deb: build
	cd $(BUILD) && cpack -G DEB

# The tests again under AddressSanitizer/UndefinedBehaviorSanitizer (build-asan)
# and the audio library's under ThreadSanitizer (build-tsan).
sanitize: deps
	./scripts/run-sanitizers $(JOBS)

bench: build
	./scripts/run-benchmarks $(BUILD)

fuzz: deps
	./scripts/run-fuzzers $(or $(FUZZ_SECONDS),60)

clean:
	rm -rf $(BUILD) build-asan build-tsan
