# Threadwell: `make run` sets up, builds and starts the app; `make test` sets
# up, builds and runs the whole suite. Both work on a fresh Debian 12 machine.

BUILD      ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)

# Every dependency is a Debian package; nothing is downloaded any other way.
PACKAGES := \
	g++ cmake ninja-build ccache pkg-config make \
	qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev qt6-image-formats-plugins \
	qcoro-qt6-dev qtkeychain-qt6-dev libcurl4-openssl-dev libsimdjson-dev \
	libopencv-dnn-dev python3-onnx python3-numpy \
	qt6-multimedia-dev \
	fonts-materialdesignicons-webfont fonts-inter fonts-quicksand fonts-noto-core fonts-jetbrains-mono \
	libbenchmark-dev \
	xvfb xauth imagemagick xdotool \
	clang libclang-rt-14-dev libgl-dev clang-format

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: setup configure build run test bench fuzz format format-check clean

setup:
	@missing=$$(for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update -q && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/threadwell

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@set -e; for b in $(BUILD)/bench/bench_*; do \
		[ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$(basename $$b)"; QT_QPA_PLATFORM=offscreen $$b; \
	done

fuzz: setup
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHREADWELL_FUZZ=ON -DTHREADWELL_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@set -e; for f in $(FUZZ_BUILD)/fuzz/fuzz_*; do \
		[ -f "$$f" ] && [ -x "$$f" ] || continue; echo "== $$(basename $$f) for $(FUZZ_SECONDS) s"; \
		mkdir -p $(FUZZ_BUILD)/corpus/$$(basename $$f); \
		$$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 $(FUZZ_BUILD)/corpus/$$(basename $$f); \
	done

# Every C++ file the project keeps follows .clang-format.
FORMAT_FILES = $$(git ls-files '*.cpp' '*.h')

format: setup
	@clang-format -i $(FORMAT_FILES)

format-check: setup
	@clang-format --dry-run --Werror $(FORMAT_FILES) || \
		{ echo "Some files drift from .clang-format: run 'make format'."; exit 1; }

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
