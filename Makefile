# The commands of README.md. Each first installs what is missing (tools/install-deps.sh does
# nothing when everything is there), then builds with CMake + Ninja under build/.
#   make run [PROGRAM=clip]   build and start Quandle Sound Trimmer (or Quandle Clip Trimmer)
#   make test                 build and run every test (display tests under Xvfb); then every
#                             test again built with AddressSanitizer + UBSan (build/asan); then
#                             the tests of our threads built with ThreadSanitizer (build/tsan)
#   make fuzz [FUZZ_SECONDS=60]  build the fuzz targets with clang (build/fuzz), make their seed
#                             corpus and run each for FUZZ_SECONDS; not part of `make test`
#   make bench                build and run the benchmarks of bench/
#   make deb                  build the Debian package build/quandle_<version>_<arch>.deb

BUILD        ?= build
ASAN_BUILD   ?= build/asan
TSAN_BUILD   ?= build/tsan
FUZZ_BUILD   ?= build/fuzz
FUZZ_SECONDS ?= 60
PROGRAM      ?= sound
JOBS         ?= $(shell nproc)

.PHONY: deps configure build run test test-main test-asan test-tsan fuzz bench deb clean

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash tools/run-program.sh $(BUILD) $(PROGRAM)

test: test-main test-asan test-tsan

test-main: build
	@bash tools/run-tests.sh $(BUILD)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUANDLE_SANITIZE=address >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@bash tools/run-tests.sh $(ASAN_BUILD)

test-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUANDLE_SANITIZE=thread >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	@bash tools/run-tests.sh $(TSAN_BUILD)

fuzz:
	@bash tools/install-deps.sh fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash tools/run-fuzz.sh $(FUZZ_BUILD)

bench: build
	@bash tools/run-bench.sh $(BUILD)

deb: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
