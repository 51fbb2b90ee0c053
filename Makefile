# Set-up and everyday commands. Each target installs what is missing first.
#   make test   build and run every test (CI=1: sanitizers, warnings as errors, fuzz smoke run)
#   make bench  build and run the benchmarks
#   make fuzz   build the fuzz targets and run each over its seed corpus for a short while
#   make run    build the game and its sample data, and start it

BUILD      ?= build
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 10

ifeq ($(CI),1)
CMAKE_FLAGS += -DZOR_SANITIZE=ON -DZOR_WERROR=ON -DCMAKE_BUILD_TYPE=Debug
endif

.PHONY: deps configure build test fuzz bench run clean

deps:
	@bash tools/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
ifeq ($(CI),1)
	$(MAKE) fuzz
endif

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DZOR_FUZZ=ON -DZOR_TESTS=OFF -DZOR_WERROR=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash tools/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DZOR_BENCH=ON -DZOR_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bin/bench_*; do echo "== $$b"; "$$b" || exit 1; done

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target Zelmora
	cmake --build $(BUILD) -j $(JOBS) --target game_data
	$(BUILD)/bin/Zelmora

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
