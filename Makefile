# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
TYPE  ?= RelWithDebInfo
JOBS  ?= $(shell nproc)
# The compiler launcher (ccache when installed) is decided by the shell of each configure recipe,
# after `deps` has installed the packages: decided when make reads this file, it would be
# missing on a fresh machine's first command and present on its second, which would then
# configure anew and recompile every object.
LAUNCHER = $$(command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: deps configure build run test bench sanitize fuzz-smoke clean

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) $(LAUNCHER)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The agency's stand-in runs beside the application on 127.0.0.1:8780 (the demo settings name
# it) and is stopped when the application ends.
run: build
	@./$(BUILD)/bin/agency-server --port 8780 --log $(BUILD)/agency-requests & pid=$$!; \
	./$(BUILD)/app/veverivov; status=$$?; kill $$pid 2>/dev/null; wait $$pid 2>/dev/null; exit $$status

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The suites of core and the PDF library again, with their corpus replays, built apart with the
# sanitizers and the standard library's assertions (SANITIZE_TESTS=all and SANITIZE_REPLAYS=all
# for everything). Only leaks inside Qt's, fontconfig's and D-Bus's own code are suppressed
# (.ci/lsan.supp).
SANBUILD ?= build-sanitize
SANITIZE_TESTS ?= core_tests;pdf_tests
SANITIZE_REPLAYS ?= ajustes;importes_fechas;pdf_reader
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp:print_suppressions=0

sanitize: deps
	cmake -S . -B $(SANBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DVV_SANITIZE=ON \
	  "-DVV_SANITIZE_TESTS=$(SANITIZE_TESTS)" "-DVV_SANITIZE_REPLAYS=$(SANITIZE_REPLAYS)" $(LAUNCHER)
	cmake --build $(SANBUILD) -j $(JOBS) --target sanitize_all
	cd $(SANBUILD) && env $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) --timeout 1800

# Every fuzz target built with clang from the libraries' own targets (build-fuzz-smoke/, at -O0: it only
# has to build and run) and run for FUZZ_SECONDS each over its seeds (fuzz/smoke.sh).
FUZZ_SECONDS ?= 4
fuzz-smoke: deps
	FUZZ_JOBS=$(JOBS) ./fuzz/smoke.sh $(FUZZ_SECONDS)

bench: build
	for b in $(BUILD)/bench/*_bench; do $$b; done

clean:
	rm -rf $(BUILD) $(SANBUILD) build-fuzz build-fuzz-smoke
