# The two commands a new machine needs: `make run` and `make test`.
.PHONY: run test setup page native dev clean

BUILD := build/native

setup:
	scripts/setup

page: setup
	scripts/build-page

native: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

# Until the desktop shell exists this serves the built page's sources on port 1420.
run: page
	@echo "Velmora's page: open http://localhost:1420/ in Chromium (Ctrl+C stops the server)"
	npx vite --port 1420 --strictPort --host 127.0.0.1

test: page native
	scripts/test-all

clean:
	rm -rf build dist
