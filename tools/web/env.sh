# Sourced by the web build's scripts. Debian's emscripten comes with its system libraries compiled
# (a frozen cache under /usr/share), so nothing of it is built here; its JavaScript tools need
# node-acorn, which Debian installs where node does not look. Configure scripts run their test
# programs under node, whose built-in fetch (newer than this emscripten) would take the .wasm file
# for a URL.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export NODE_OPTIONS="--no-experimental-fetch${NODE_OPTIONS:+ $NODE_OPTIONS}"
