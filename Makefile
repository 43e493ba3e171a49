# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
TYPE  ?= RelWithDebInfo
JOBS  ?= $(shell nproc)
LAUNCHER := $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: deps configure build run test bench clean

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

bench: build
	for b in $(BUILD)/bench/*_bench; do $$b; done

clean:
	rm -rf $(BUILD)
