// The contract between the page and a program's WebAssembly module in one
// place: the module's settings for a run, and Module.practicum, all the C++
// code (lib/terminal/terminal_web.cpp, lib/display/page_driver_web.cpp) sees.

// What a run's page offers the program (app.js gives one per run):
//   arguments        the command line's arguments (--exact, --replay FILE)
//   typesKeys        true when the keys are typed on the page (or replayed
//                    as typed), false when an example or a saved file is fed
//                    as piped input
//   columns()        the terminal's width now, in columns
//   readByte(ms)     a promise of the next byte typed, or of -1 when none
//                    came within ms (ms < 0: wait for ever)
//   showChart(chart) the chart: pixels (palette indexes, row by row),
//                    width, height, palette (16 RGB triples), its files as
//                    --save writes them (bytes): png, svg, pdf, csv and
//                    xlsx (null without a table of results), html (the
//                    report; null for a chart a run-time error leaves),
//                    description (its text alternative), waitsForKey
//                    (false: shown as a run-time error ends the program)
//   closeChart()     the program is done with the chart (its key came)
//   recorded(text)   the record of the run so far (a string, the text the
//                    saved files carry), after each value accepted
//   discardTypedAhead() a value was refused at the keyboard: the keys typed
//                    ahead of it are dropped, and a link's replay stops
//   exited(code)     the program ended with the exit code
//   aborted()        the program's module failed
//   output(byte)     a byte of standard output or standard error
//   input            for an example or a saved file: a function giving the
//                    next byte of standard input, null at its end; otherwise
//                    null
export function programModule(name, run) {
  const module = {
    practicum: {
      typesKeys: run.typesKeys,
      columns: () => run.columns(),
      readByte: (timeoutMs) => run.readByte(timeoutMs),
      showChart: (chart) => run.showChart(chart),
      closeChart: () => run.closeChart(),
      discardTypedAhead: () => run.discardTypedAhead(),
      recorded: (text) => run.recorded(text),
    },
    arguments: [...run.arguments],
    thisProgram: name,
    onExit: (code) => run.exited(code),
    onAbort: () => run.aborted(),
    stdout: (byte) => run.output(byte),
    // Standard error on the same terminal, in order with standard output:
    // the line that explains a run-time error is for the student to read.
    stderr: (byte) => run.output(byte),
    printErr: (text) => console.warn(text),
    // All five programs share one script (program.js); each has its code.
    locateFile: (path, folder) => folder + (path === "program.wasm" ? `${name}.wasm` : path),
  };
  if (run.input) module.stdin = run.input;
  return module;
}

// The programs' module factory, from the one script of all five.
export const kProgramScript = "program.js";
export const kFactoryName = "PracticumProgram";

// A program's code, by its name.
export function programCode(name) {
  return `${name}.wasm`;
}
