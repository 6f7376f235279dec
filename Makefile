# One command each: `make run` starts the game, `make test` runs every test. Both install what is missing first.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test test-sanitize check-data bench clean

# SKIP_DEPS=1 when the caller has already run scripts/install-deps (CI does, once).
deps:
	@[ -n "$(SKIP_DEPS)" ] || bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/quennor

test: build
	cd $(BUILD_DIR) && ctest -j$(JOBS) --output-on-failure

check-data: build
	./$(BUILD_DIR)/quennor --check-data

bench: build
	./$(BUILD_DIR)/bench/bench

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUENNOR_SANITIZE=ON -DQUENNOR_CORE_ONLY=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest -j$(JOBS) --output-on-failure

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
