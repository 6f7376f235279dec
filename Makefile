# One command each: `make run` starts the game, `make test` runs every test. Both install what is missing first.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
# Seconds each fuzz target runs for under `make fuzz`; FUZZ_WORKERS runs that many processes per target.
FUZZ_SECONDS ?= 180
FUZZ_WORKERS ?= 1
# FUZZ_JOBS targets run at once, each for its full FUZZ_SECONDS.
FUZZ_JOBS ?= 1
JOBS ?= $(shell nproc)
# Line tables are the debug information the tests' and the game's reports need; full debug information costs a
# third more compile time and twice the disk.
CMAKE_FLAGS ?= "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
# Every build the Makefile configures stops on a warning; a plain CMake build only warns.
WERROR ?= -DQUENNOR_WERROR=ON
# `make run QUENNOR_BUILD_TYPE=release` (or playtest) configures the game's build type; the build folder keeps it.
ifdef QUENNOR_BUILD_TYPE
CMAKE_FLAGS += -DQUENNOR_BUILD_TYPE=$(QUENNOR_BUILD_TYPE)
endif

CLANG_DIR ?= build-clang

.PHONY: deps configure build build-game run test test-sanitize monkey fuzz-build fuzz check-data bench clang-check clean

# SKIP_DEPS=1 when the caller has already run scripts/install-deps (CI does, once).
deps:
	@[ -n "$(SKIP_DEPS)" ] || bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(WERROR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The game alone: its executable and the libraries it links (it reads data/ and assets/ from the tree).
build-game: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quennor quennor-game

run: build-game
	./$(BUILD_DIR)/quennor

test: build
	cd $(BUILD_DIR) && ctest -j$(JOBS) --output-on-failure

check-data: build-game
	./$(BUILD_DIR)/quennor --check-data

bench: build
	./$(BUILD_DIR)/bench/bench

# Every layer's tests under ASan and UBSan, the screens on the off-screen video driver (no bench: it measures nothing
# under the sanitizers).
SANITIZE_CONFIGURE = cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUENNOR_SANITIZE=ON \
	-DQUENNOR_CORE_ONLY=OFF -DQUENNOR_BUILD_BENCH=OFF $(WERROR) >/dev/null
# The GL driver's own leaks, by library name. The software rasteriser draws on the calling thread
# (LP_NUM_THREADS=0) and the driver keeps no shader cache on disk (its writer thread comes and goes with each
# context): the leak checker's tracer, stopping every thread at exit, was seen to crash now and then among such
# threads. ctest's window tests set the same in tests/CMakeLists.txt, where each sanitizer test also runs once
# more if the tracer crashed at its exit all the same (tests/support/sanitizer_rerun).
SANITIZE_ENV = LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 LP_NUM_THREADS=0 \
	MESA_SHADER_CACHE_DISABLE=true

test-sanitize: deps
	@$(SANITIZE_CONFIGURE)
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ctest -j$(JOBS) --output-on-failure

# The screen monkey under the sanitizers for as long as asked: `make monkey STEPS=100000 SEED=7`; INPUT=keys sends
# keys only, FOLDER=new starts from a first start's user folder, SIZE=WxH sets the window (a small one runs several
# times faster), SKIP=tooltips leaves a check out. QUENNOR_MONKEY_TRACE=FILE in the environment writes a line per
# step there (its action, screen, frames, clock and a sum of what is drawn), to compare two plays of a seed.
STEPS ?= 2000
SEED ?= 1
INPUT ?= pointer
FOLDER ?= finished
SIZE ?= 1280x720
SKIP ?=
monkey: deps
	@$(SANITIZE_CONFIGURE)
	@cmake --build $(SANITIZE_DIR) -j $(JOBS) --target screen_monkey
	$(SANITIZE_ENV) SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QUENNOR_MONKEY_STEPS=$(STEPS) \
		QUENNOR_MONKEY_SEED=$(SEED) QUENNOR_MONKEY_INPUT=$(INPUT) QUENNOR_MONKEY_FOLDER=$(FOLDER) \
		QUENNOR_MONKEY_SIZE=$(SIZE) QUENNOR_MONKEY_SKIP=$(SKIP) ./$(SANITIZE_DIR)/tests/screen_monkey --gtest_filter=ScreenMonkey.Run

# The fuzz targets: clang with libFuzzer, ASan and UBSan, core only, in a folder of their own. Every unit includes
# what the precompiled headers hold instead of them: clang's name the folder they were made in, so no other
# checkout could take the objects from ccache.
# `make fuzz-build` builds them without running any.
fuzz-build: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja $(WERROR) -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
		-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON "-DCMAKE_CXX_FLAGS=-include nlohmann/json.hpp" -DCMAKE_BUILD_TYPE=Debug -DQUENNOR_FUZZ=ON -DQUENNOR_CORE_ONLY=ON \
		-DQUENNOR_BUILD_TESTS=OFF -DQUENNOR_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_WORKERS=$(FUZZ_WORKERS) FUZZ_JOBS=$(FUZZ_JOBS) bash scripts/fuzz $(FUZZ_DIR) $(FUZZ_TARGETS)

# Every translation unit, tests included, checked by clang 14 with the tree's warnings (no code made).
clang-check: deps
	JOBS=$(JOBS) bash scripts/clang-check $(CLANG_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(CLANG_DIR)
