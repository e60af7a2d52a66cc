# Thin wrapper over CMake, so that a fresh machine needs one command for each job.
# Each job first installs the Debian packages it needs (tools/install-deps.sh).
#   make        build build/cnid
#   make run    build and start the program
#   make test   build and run every test: the unit, end-to-end and package tests,
#               then the unit and end-to-end tests under AddressSanitizer and
#               UndefinedBehaviorSanitizer (Clang) and after them the fuzzers, then
#               the layout and lint checks
#   make bench  build the benchmarks (in the test build) and run them
#   make install PREFIX=/usr/local      (stripped, as a package installs it)
#   make uninstall PREFIX=/usr/local    removes what make install put there
#   make package  build the Debian packages build/<package>_<version>_<arch>.deb:
#               cnid, libcnid1, libcnid-dev, python3-cnid, libsqlite3-mod-cnid,
#               postgresql-15-cnid; and the npm package build/cnid-<version>.tgz
#               (not published)
#   make pot      remake po/cnid.pot, the template of the command line's translations
#
# The program alone is built in $(BUILD), without the tests and benchmarks, so that
# building and installing it needs no test library; the tests and benchmarks have
# their own builds.

BUILD ?= build
TEST_BUILD ?= build-test
SANITIZE_BUILD ?= build-sanitize
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
DEPS := tools/install-deps.sh
PROGRAM_ONLY := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCNID_TESTS=OFF -DCNID_BENCH=OFF
# The builds of the tests treat every warning as an error.
WITH_TESTS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCNID_TESTS=ON -DCNID_WERROR=ON
# make all, run and install build the Python module and the SQLite extension only
# where their headers are found; make package needs them for their packages and fails
# without them.
BINDINGS ?= -DCNID_REQUIRE_BINDINGS=OFF
PACKAGE_BINDINGS := -DCNID_PYTHON=ON -DCNID_SQLITE=ON -DCNID_REQUIRE_BINDINGS=ON

.PHONY: all configure run test test-release test-sanitize test-build lint bench install \
	uninstall package pot clean deps-build deps-package deps-test

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps-build
	cmake -S . -B $(BUILD) $(PROGRAM_ONLY) $(BINDINGS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target cnid
	./$(BUILD)/cnid

test: test-release test-sanitize lint

# The benchmarks are left out: no test runs them, and make bench turns them on.
test-build: deps-test
	cmake -S . -B $(TEST_BUILD) $(WITH_TESTS) -DCNID_BENCH=OFF
	cmake --build $(TEST_BUILD) -j $(JOBS)

test-release: test-build
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# The fuzzers keep every core busy for their whole time: they run alone, after the
# end-to-end tests, whose timing they would otherwise disturb.
test-sanitize: deps-test
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug \
	  -DCNID_FUZZ=ON -DCNID_FUZZ_SECONDS=$(FUZZ_SECONDS) -DCNID_WERROR=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) -LE fuzz
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) -L fuzz

lint: test-build
	tools/check_layout.sh
	tools/check_format.sh $(TEST_BUILD)

# The test build with the benchmarks turned on: the objects they share are built once.
bench: deps-test
	cmake -S . -B $(TEST_BUILD) $(WITH_TESTS) -DCNID_BENCH=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	for benchmark in $(TEST_BUILD)/bench/*_perftest; do $$benchmark; done
	bench/whole_process.sh $(TEST_BUILD)
	bench/check_speed.sh $(TEST_BUILD)
	bench/bindings_throughput.py $(TEST_BUILD)
	node bench/js_speed.mjs $(TEST_BUILD)

install: all
	tools/install-prefix.sh install $(BUILD) $(PREFIX)

uninstall:
	tools/install-prefix.sh uninstall $(BUILD) $(PREFIX)

# The package's tools are installed before the build starts, never beside it.
package: deps-package
	$(MAKE) all BINDINGS="$(PACKAGE_BINDINGS)"
	cd $(BUILD) && cpack -G DEB
	cd $(BUILD) && npm pack --silent ./lib/js/package

pot:
	tools/update-pot.sh

deps-build deps-package deps-test: deps-%:
	$(DEPS) $*

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(SANITIZE_BUILD)
