# The two commands a new machine needs: `make run` and `make test`.
.PHONY: run test setup page native sanitized fuzz-build fuzz dev clean

BUILD := build/native
SANITIZED := build/sanitize
FUZZ := build/fuzz
# How long `make fuzz` runs each target, in seconds.
FUZZ_SECONDS ?= 60
DEV := build/dev
XVFB := xvfb-run -a -s "-screen 0 1920x1200x24"
# The engine cannot use its sandbox when run as root (CI machines); only then is it turned off.
ENGINE_ENV := $(if $(filter 0,$(shell id -u)),QTWEBENGINE_DISABLE_SANDBOX=1,)

setup:
	scripts/setup

page: setup
	scripts/build-page

# Builds the page (dist/), embeds it and compiles the shell.
native: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

# The core's unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitized: native
	cmake -S . -B $(SANITIZED) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_SHELL=OFF -DVELMORA_BUILD_PAGE=OFF
	cmake --build $(SANITIZED)

# The libFuzzer targets, built with clang (and AddressSanitizer, UndefinedBehaviorSanitizer).
fuzz-build: setup
	cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DVELMORA_SHELL=OFF -DVELMORA_BUILD_PAGE=OFF
	cmake --build $(FUZZ) --target fuzz_targets

# Fuzzes each target for FUZZ_SECONDS, starting from its seed corpus; findings go to build/fuzz.
fuzz: fuzz-build
	scripts/fuzz $(FUZZ) $(FUZZ_SECONDS)

run: native
	@if [ -n "$$DISPLAY" ]; then \
	  $(ENGINE_ENV) $(BUILD)/velmora; \
	else \
	  echo "No display: running Velmora under Xvfb (xvfb-run); its window is not visible"; \
	  $(ENGINE_ENV) $(XVFB) $(BUILD)/velmora; \
	fi

# The shell loading the page from the development server on port 1420.
dev: setup
	cmake -S . -B $(DEV) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_DEV_SERVER=ON
	cmake --build $(DEV) --target velmora
	npx vite --port 1420 --strictPort --host 127.0.0.1 & server=$$!; \
	trap 'kill $$server' EXIT; \
	if [ -n "$$DISPLAY" ]; then $(ENGINE_ENV) $(DEV)/velmora; \
	else echo "No display: running Velmora under Xvfb (xvfb-run)"; $(ENGINE_ENV) $(XVFB) $(DEV)/velmora; fi

test: native sanitized fuzz-build
	scripts/test-all

clean:
	rm -rf build dist
