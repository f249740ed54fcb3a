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

# Times compile and disassembly on generated inputs of 1 to 34 MB, on the
# largest real tables, on real-derived inputs of 1, 5 and 20 MB and on every
# corpus DSDT/SSDT one process each, beside `cat` copying the same bytes
# (inputs go to BENCH_DIR, default /tmp/velt-bench).
bench: build
	sh bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)

# Installs bin/velt and share/man/man1/velt.1 under $(DESTDIR)$(PREFIX).
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails the test that triggered it.
SANITIZE_BUILD ?= build-sanitize
# SANITIZE_LEAKS=0 leaves out the leak check at process exit.
SANITIZE_LEAKS ?= 1
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=$(SANITIZE_LEAKS):strict_string_checks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# Engine records are allocated one by one there (VELT_SINGLE_RECORDS), so the
# leak check sees every record that is never given back.
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DVELT_SANITIZE=ON -DCMAKE_CXX_FLAGS=-DVELT_SINGLE_RECORDS $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# libFuzzer targets (clang): `make fuzz FUZZ_SECONDS=60` builds them into
# build-fuzz, gathers the seed corpora and runs each target for FUZZ_SECONDS.
# Corpora grow in build-fuzz/corpus/<target>; findings land in
# build-fuzz/findings/<target>-*. The run fails when any target found one.
# A target with a dictionary (fuzz/<target>.dict, or one seeds.sh writes) is
# run with it.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CXX ?= $(shell command -v clang++ || command -v clang++-14)
FUZZ_TARGETS = aml amlset reparse dtdump asl aslspill dtcompile expr dtroundtrip dump resource
# Leak checking stops a target at its first leak; off by default so that a run
# looks for crashes and memory errors. FUZZ_LEAKS=1 turns it on.
FUZZ_LEAKS ?= 0

fuzz-build:
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	VELT=$(FUZZ_BUILD)/velt/velt sh fuzz/seeds.sh $(FUZZ_BUILD)/seeds >/dev/null
	mkdir -p $(FUZZ_BUILD)/findings
	@Failed=0; for T in $(FUZZ_TARGETS); do \
	    mkdir -p $(FUZZ_BUILD)/corpus/$$T; \
	    echo "fuzz: $$T for $(FUZZ_SECONDS) s"; \
	    Dict=""; [ -f fuzz/$$T.dict ] && Dict=-dict=fuzz/$$T.dict; \
	    [ -f $(FUZZ_BUILD)/seeds/$$T.dict ] && Dict=-dict=$(FUZZ_BUILD)/seeds/$$T.dict; \
	    if ! ASAN_OPTIONS=detect_leaks=$(FUZZ_LEAKS) $(FUZZ_BUILD)/$${T}_fuzz $$Dict -detect_leaks=$(FUZZ_LEAKS) -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 \
	        -close_fd_mask=3 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/findings/$$T- \
	        $(FUZZ_BUILD)/corpus/$$T $(FUZZ_BUILD)/seeds/$$T > $(FUZZ_BUILD)/$$T.log 2>&1; then \
	        echo "fuzz: $$T found a fault, see $(FUZZ_BUILD)/$$T.log"; Failed=1; \
	    fi; \
	    grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec' $(FUZZ_BUILD)/$$T.log || true; \
	done; exit $$Failed
