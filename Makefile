BUILD ?= build
JOBS ?= $(shell nproc)
# The program make run starts: brenvalto3 or brenvalto2.
PROGRAM ?= brenvalto3

.PHONY: all deps configure build test run clean

all: build

deps:
	@scripts/deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/winelib-toolchain.cmake

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	scripts/run-tests.sh $(BUILD)

run: build
	scripts/run-app.sh $(BUILD) $(PROGRAM)

clean:
	rm -rf $(BUILD)
