// Put before each program's emscripten output for Node: the WebAssembly file
// beside the script is read from the disk. (emscripten's loader would fetch
// it where Node has fetch, which takes no file paths.)
Module["wasmBinary"] = require("fs").readFileSync(__filename.replace(/\.js$/, ".wasm"));
