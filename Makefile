# Thin wrapper over CMake, so that a fresh machine needs one command for each job.
#   make        build build/cnid
#   make run    build and start the program
#   make test   build and run every test: the unit and end-to-end tests, then the
#               same tests and the fuzzers under AddressSanitizer and
#               UndefinedBehaviorSanitizer (Clang), then the layout and lint checks
#   make bench  build the benchmarks and run them
#   make install PREFIX=/usr/local
#   make package  build the Debian package build/cnid_<version>_<arch>.deb

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: all run test test-release test-sanitize lint bench install package clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target cnid
	./$(BUILD)/cnid

test: test-release test-sanitize lint

# The builds of the tests treat every warning as an error.
test-release:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCNID_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug \
	  -DCNID_FUZZ=ON -DCNID_FUZZ_SECONDS=$(FUZZ_SECONDS) -DCNID_WERROR=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

lint: all
	tools/check_layout.sh
	tools/check_format.sh $(BUILD)

bench: all
	for benchmark in $(BUILD)/bench/*_perftest; do $$benchmark; done
	bench/whole_process.sh $(BUILD)

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

package: all
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
