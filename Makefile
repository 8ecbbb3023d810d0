# make run  : installs what is missing, builds the program alone (with the modules it loads) and starts it
# make test : installs what is missing, builds (sanitizers) the tests and runs the whole test suite
# make tsan : builds the tests that run threads of their own with the thread sanitizer and runs them
# make install : builds optimised and installs into PREFIX (/usr/local), with the menu entry and the icon
.PHONY: deps run test tsan bench fuzz install clean

PREFIX ?= /usr/local

deps:
	@bash scripts/install-deps.sh

run: deps
	cmake --preset dev >/dev/null
	cmake --build --preset programme
	./build/dev/orv-ledra $(ARGS)

test: deps
	cmake --preset test >/dev/null
	cmake --build --preset test
	bash scripts/fuzz-smoke.sh
	ctest --preset test

tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan
	ctest --preset tsan

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release
	bash scripts/bench.sh

install: deps
	cmake --preset release >/dev/null
	cmake --build --preset release
	cmake --install build/release --prefix $(PREFIX)

clean:
	rm -rf build
