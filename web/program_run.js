// Appended to each program's emscripten output (page and Node alike): ends
// the program with main's return value when main has waited in an
// asynchronous read (the page's keys). emscripten's start-up hands on main's
// value only when main returned without waiting; otherwise the value comes
// when main returns at last, and an exit while it runs (a run-time error,
// Ctrl+C) arrives as a rejection.
addOnPostRun(function () {
  if (!Asyncify.currData) return;
  Asyncify.whenDone().then(function (code) {
    try {
      exit(code);
    } catch (e) {
      handleException(e);
    }
  }, handleException);
});
