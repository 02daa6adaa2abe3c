# The three commands of README.md. Each first installs what is missing (tools/install-deps.sh does
# nothing when everything is there), then builds with CMake + Ninja under build/.
#   make run [PROGRAM=clip]   build and start Quandle Sound Trimmer (or Quandle Clip Trimmer)
#   make test                 build and run every test (display tests under Xvfb), then the
#                             engine tests again built with AddressSanitizer + UBSan
#   make bench                build and run the benchmarks of bench/
#   make deb                  build the Debian package build/quandle_<version>_<arch>.deb

BUILD      ?= build
ASAN_BUILD ?= build/asan
PROGRAM    ?= sound
JOBS       ?= $(shell nproc)

.PHONY: deps configure build run test test-main test-asan bench deb clean

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash tools/run-program.sh $(BUILD) $(PROGRAM)

test: test-main test-asan

test-main: build
	@bash tools/run-tests.sh $(BUILD)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUANDLE_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@bash tools/run-tests.sh $(ASAN_BUILD)

bench: build
	@bash tools/run-bench.sh $(BUILD)

deb: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
