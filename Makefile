# Top-level entry points. `make test` sets up, builds and runs every test;
# `make demo` builds velt and runs it on the bundled sample.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all build test demo deps clean install bench
PREFIX ?= /usr/local

all: build

deps:
	@sh tools/ensure-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	sh examples/demo.sh $(BUILD)/velt

# Times compile and disassembly on generated inputs of 1 to 34 MB and on the
# largest real tables (inputs go to BENCH_DIR, default /tmp/velt-bench).
bench: build
	sh bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)

# Installs bin/velt and share/man/man1/velt.1 under $(DESTDIR)$(PREFIX).
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)
