#!/usr/bin/env python3
"""Whole-program tests of the chart window on a virtual X server (Xvfb).

A program runs on piped input without --save; its window is found by the
program's process id, photographed, and then given a key (or closed, or sent
Ctrl+C). The window's picture, shrunk by its whole scale factor, must equal
pixel for pixel the PNG that --save writes for the same input.

Usage: window_test.py BIN_DIR EXAMPLES_DIR CASE PROGRAM [--repeat N]
  CASE examples   every examples/PROGRAM-*.txt, a different key for each
  CASE close      the chart closed with the window's close button
  CASE break      Shift, then Ctrl+C in the window: "^C", exit code 255
  CASE terminal   input typed at a terminal, the key pressed there too
  CASE destroyed  the window destroyed by another X client, then a key at
                  the terminal: the teardown's errors about the window that
                  is gone end nothing
  CASE error      a run-time error while the window is open
  CASE nodisplay  no usable display: the run ends before the first question;
                  a socket that takes the connection but is no X server:
                  the first drawing call fails
  CASE lostdisplay the X server killed under the open window: the run ends
  CASE silentdisplay a display that accepts the connection but never
                  answers: the run ends all the same
--repeat N runs the case N times over (each time on a fresh X server), and
fails at the first round that fails: the heavy repeats of make stress.
Exit code 77 (reported by ctest as skipped) when Xvfb cannot start, or when
xdotool or ImageMagick is missing.
"""

import argparse
import ctypes
import ctypes.util
import fcntl
import os
import pty
import socket
import subprocess
import sys
import tempfile
import termios
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from virtual_display import (PATIENCE_SECONDS, Failure, VirtualDisplay, check,  # noqa: E402
                             require_tools, rgb_of_png, wait_until)

WIDTH, HEIGHT = 640, 480
# 1600 x 1200 fits the surface twice (2.5 times) in each direction.
SCREEN_GEOMETRY = "1600x1200x24"
EXPECTED_SCALE = 2
NOT_INITIALIZED = "BGI Error: Graphics not initialized (use InitGraph)\n"
# The keys that end the wait, one per example in turn: letters, Enter,
# Escape, a function key, cursor keys.
KEYS = ["space", "F5", "Up", "Return", "x", "Escape", "Next", "F12"]
# screen_probe's chart, and the same chart with a division by zero after it.
PROBE_CHART_INPUT = "1\n"
PROBE_ERROR_INPUT = "3\n0\n"


class WindowDisplay(VirtualDisplay):
    """The virtual display with what the window tests ask of its windows."""

    def __init__(self):
        super().__init__(SCREEN_GEOMETRY)

    def windows_of(self, pid):
        code, out = self.tool("xdotool", "search", "--pid", str(pid))
        return out.split() if code == 0 else []

    def window_name(self, window):
        return self.tool("xdotool", "getwindowname", window)[1].decode().strip()

    def window_size(self, window):
        out = self.tool("xdotool", "getwindowgeometry", "--shell", window)[1].decode()
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def screenshot(self, window):
        """The window's pixels as RGB bytes, row by row."""
        code, out = self.tool("import", "-window", window, "-depth", "8", "rgb:-")
        return out if code == 0 else b""

    def press(self, window, keys):
        self.tool("xdotool", "windowfocus", "--sync", window)
        self.tool("xdotool", "key", *keys)

    def close(self, window):
        """What a window manager's close button does: WM_DELETE_WINDOW."""
        send_close_request(self.name, int(window, 0))


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def xlib():
    """The X library, its calls the tests make declared."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(Event)]
    x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def destroy_window(display_name, window):
    """What another X client may do to any window: destroy it."""
    x11 = xlib()
    display = x11.XOpenDisplay(display_name.encode())
    check(display, "cannot open " + display_name)
    x11.XDestroyWindow(display, window)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


def send_close_request(display_name, window):
    x11 = xlib()
    display = x11.XOpenDisplay(display_name.encode())
    check(display, "cannot open " + display_name)
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def saved_chart(program, input_text, env, workdir):
    """Runs with --save: the PNG's RGB bytes (None when no chart was drawn),
    the exit code and the dialogue. The run must end by itself: with --save no
    window opens, even with a display at hand."""
    png = workdir / (program + ".png")
    png.unlink(missing_ok=True)
    done = subprocess.run([str(BIN / program), "--save", str(png)], input=input_text.encode(),
                          env=env, capture_output=True, timeout=PATIENCE_SECONDS)
    pixels = rgb_of_png(png, WIDTH, HEIGHT) if png.exists() else None
    return pixels, done.returncode, done.stdout.decode()


def enlarged(pixels, scale):
    """The 640 x 480 RGB picture with each pixel made scale x scale."""
    rows = []
    for y in range(HEIGHT):
        row = pixels[y * WIDTH * 3:(y + 1) * WIDTH * 3]
        wide = b"".join(row[i:i + 3] * scale for i in range(0, len(row), 3))
        rows.append(wide * scale)
    return b"".join(rows)


def first_difference(shot, expected, width):
    for i in range(0, min(len(shot), len(expected)), 3):
        if shot[i:i + 3] != expected[i:i + 3]:
            x, y = (i // 3) % width, (i // 3) // width
            return "(%d, %d) in the window: %s, expected %s" % (
                x, y, shot[i:i + 3].hex(), expected[i:i + 3].hex())
    return "sizes %d and %d" % (len(shot), len(expected))


class WindowRun:
    """A program running without --save, its window and its output."""

    started = []

    @classmethod
    def stop_all(cls):
        """Ends the runs a failed check left running."""
        for run in cls.started:
            if run.process.poll() is None:
                run.process.kill()
                run.process.wait()

    def __init__(self, display, program, input_text=None, terminal=False):
        self.display = display
        self.program = program
        self.output = b""
        self.errors = b""  # standard error, when it is a pipe
        if terminal:
            master, slave = pty.openpty()
            self.master = master
            # As in a terminal's session: the terminal is the controlling one.
            self.process = subprocess.Popen([str(BIN / program)], stdin=slave, stdout=slave,
                                            stderr=slave, env=display.environment(),
                                            start_new_session=True,
                                            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
            os.close(slave)
            self.reader = threading.Thread(target=self._read_terminal, daemon=True)
            self.reader.start()
        else:
            self.master = None
            self.process = subprocess.Popen([str(BIN / program)], stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                            env=display.environment())
            self.process.stdin.write(input_text.encode())
            self.process.stdin.close()
            self.reader = threading.Thread(target=self._read_pipe, daemon=True)
            self.reader.start()
            self.error_reader = threading.Thread(target=self._read_errors, daemon=True)
            self.error_reader.start()
        WindowRun.started.append(self)

    def _read_pipe(self):
        # As it comes, so that a test sees what was written before the key.
        while True:
            chunk = self.process.stdout.read1(4096)
            if not chunk:
                return
            self.output += chunk

    def _read_errors(self):
        self.errors = self.process.stderr.read()

    def _read_terminal(self):
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return
            if not chunk:
                return
            self.output += chunk

    def type(self, text):
        os.write(self.master, text.encode())

    def window(self):
        """Waits for the program's window; fails if the program ends first."""
        def found():
            windows = self.display.windows_of(self.process.pid)
            check(windows or self.process.poll() is None,
                  "%s ended (code %s) without a window: %r" % (
                      self.program, self.process.returncode, self.output))
            return windows[0] if windows else None
        window = wait_until("the window of " + self.program, found)
        wait_until("the window's title", lambda: self.display.window_name(window) == self.program)
        return window

    def check_picture(self, window, expected):
        """Waits until the window shows the chart, enlarged by the whole factor."""
        width, height = self.display.window_size(window)
        check((width, height) == (WIDTH * EXPECTED_SCALE, HEIGHT * EXPECTED_SCALE),
              "window is %dx%d, expected the surface times %d" % (width, height, EXPECTED_SCALE))
        wanted = enlarged(expected, EXPECTED_SCALE)
        last = [b""]

        def shows_chart():
            last[0] = self.display.screenshot(window)
            return last[0] == wanted
        try:
            wait_until("the chart in the window", shows_chart, interval=0.5)
        except Failure:
            raise Failure("the window never showed the saved chart; first difference at " +
                          first_difference(last[0], wanted, width))

    def finish(self):
        """Waits for the end; the exit code and everything written."""
        try:
            self.process.wait(timeout=PATIENCE_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure(self.program + " did not end")
        self.reader.join(timeout=PATIENCE_SECONDS)
        check(not self.display.windows_of(self.process.pid), "the window outlived the program")
        if self.master is not None:
            os.close(self.master)
        return self.process.returncode, self.output.decode(errors="replace")


def run_examples(display, program, workdir):
    examples = sorted(EXAMPLES.glob(program + "-*.txt"))
    check(examples, "no examples for " + program)
    for index, example in enumerate(examples):
        key = KEYS[index % len(KEYS)]
        input_text = example.read_text()
        expected, code, dialogue = saved_chart(program, input_text, display.environment(), workdir)
        run = WindowRun(display, program, input_text)
        if expected is None:
            # No chart: the run must not open a window either.
            got = run.finish()
            check(got == (code, dialogue), "%s: %r, without --save %r" % (example.name, (code, dialogue), got))
            print("%s: no chart, no window" % example.name)
            continue
        window = run.window()
        run.check_picture(window, expected)
        display.press(window, [key])
        got = run.finish()
        check(got == (0, dialogue), "%s after %s: %r, expected %r; standard error: %r" % (
            example.name, key, got, (0, dialogue), run.errors.decode(errors="replace")))
        print("%s: chart shown, closed by %s" % (example.name, key))


def run_close(display, program, workdir):
    expected, _, dialogue = saved_chart(program, PROBE_CHART_INPUT, display.environment(), workdir)
    run = WindowRun(display, program, PROBE_CHART_INPUT)
    window = run.window()
    run.check_picture(window, expected)
    # What the dialogue wrote before the chart is out while the chart waits.
    before_key = dialogue[:dialogue.index("конец")]
    wait_until("the dialogue before the chart", lambda: run.output.decode(errors="replace") == before_key)
    display.close(window)
    got = run.finish()
    check(got == (0, dialogue), "closed window: %r, expected %r" % (got, (0, dialogue)))


def run_break(display, program, workdir):
    expected, _, dialogue = saved_chart(program, PROBE_CHART_INPUT, display.environment(), workdir)
    run = WindowRun(display, program, PROBE_CHART_INPUT)
    window = run.window()
    run.check_picture(window, expected)
    # Shift alone and the Ctrl that goes down before the C must not end the
    # wait; the Ctrl+C does, as the Break.
    display.press(window, ["shift", "ctrl+c"])
    code, output = run.finish()
    before_key = dialogue[:dialogue.index("конец")]
    check((code, output) == (255, before_key + "^C\n"),
          "Ctrl+C: %r, expected %r" % ((code, output), (255, before_key + "^C\n")))


def run_terminal(display, program, workdir):
    expected, _, _ = saved_chart(program, PROBE_CHART_INPUT, display.environment(), workdir)
    run = WindowRun(display, program, terminal=True)
    run.type(PROBE_CHART_INPUT.replace("\n", "\r"))
    window = run.window()
    run.check_picture(window, expected)
    run.type("q")
    code, output = run.finish()
    check(code == 0 and output.endswith("конец\r\n"),
          "key at the terminal: code %d, output %r" % (code, output))
    # With a window to show the chart, the terminal is asked nothing.
    check("\x1b_G" not in output and "\x1b[c" not in output, "the terminal was asked: %r" % output)


def run_destroyed(display, program, workdir):
    """Another client destroys the window under the chart; the key at the
    terminal then closes the chart as usual: SDL's teardown of a window that
    is gone draws X errors, which must not end the run."""
    expected, _, _ = saved_chart(program, PROBE_CHART_INPUT, display.environment(), workdir)
    run = WindowRun(display, program, terminal=True)
    run.type(PROBE_CHART_INPUT.replace("\n", "\r"))
    window = run.window()
    run.check_picture(window, expected)
    destroy_window(display.name, int(window, 0))
    wait_until("the window gone", lambda: not display.windows_of(run.process.pid))
    run.type("q")
    code, output = run.finish()
    check(code == 0 and output.endswith("конец\r\n") and "X Error" not in output,
          "window destroyed, key at the terminal: code %d, output %r" % (code, output))


def run_error(display, program, workdir):
    run = WindowRun(display, program, PROBE_ERROR_INPUT)
    code, output = run.finish()
    check(code == 200 and "Runtime error 200 at " in output and "конец" not in output,
          "error with the window open: code %d, output %r" % (code, output))


def unused_display_number(start=64000):
    """An X display number nobody serves: no socket, no lock file."""
    number = start
    while (Path("/tmp/.X11-unix/X%d" % number).exists() or
           Path("/tmp/.X%d-lock" % number).exists()):
        number += 1
    return number


def unused_display():
    return ":%d" % unused_display_number()


def run_lost_display(display, program, workdir):
    """The X server killed while the chart is open: the run ends (not at
    once when the machine is loaded, so with the patience of every wait
    here), with exit code 1 and one Russian line on standard error."""
    run = WindowRun(display, program, PROBE_CHART_INPUT)
    run.window()
    display.process.kill()
    display.process.wait()
    try:
        code = run.process.wait(timeout=PATIENCE_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure("the run did not end when its display went away")
    run.reader.join(timeout=PATIENCE_SECONDS)
    run.error_reader.join(timeout=PATIENCE_SECONDS)
    errors = run.errors.decode(errors="replace")
    check((code, errors) == (1, program + ": связь с дисплеем прервана\n"),
          "display gone: code %s, standard error %r" % (code, errors))


def run_silent_display(program):
    """A display that takes the connection and never answers (a socket
    nobody reads, where the X library looks first for display :N): the run
    ends after the program's patience with exit code 1 and one Russian line,
    instead of waiting for ever."""
    # Numbers apart from those of run_no_display, which may run meanwhile
    # and must not meet this display.
    listener, number = listening_display_socket(65000)
    try:
        done = run_without_display(program, {"DISPLAY": ":%d" % number})
    except subprocess.TimeoutExpired:
        raise Failure("the run waited for ever for a display that does not answer")
    finally:
        listener.close()
    got = (done.returncode, done.stdout.decode(), done.stderr.decode(errors="replace"))
    check(got == (1, "", program + ": дисплей не ответил за 20 с\n"), "silent display: %r" % (got,))


def run_no_display(program):
    """Nothing can show the chart: the run finds it out at start-up and ends
    before the first question, with one Russian line and exit code 1. A
    display whose socket takes the connection but that is no X server passes
    that check: the window fails to open, and the first drawing call ends the
    run instead."""
    advice = ("укажите --save ФАЙЛ.png, запустите программу в графическом сеансе или в терминале, "
              "который рисует изображения")
    environments = [
        ("no display", {}),
        ("X display that does not answer", {"DISPLAY": unused_display()}),
        ("Wayland display that does not answer", {"WAYLAND_DISPLAY": "practicum-no-such-display"}),
    ]
    for what, variables in environments:
        done = run_without_display(program, variables)
        got = (done.returncode, done.stdout.decode(), done.stderr.decode(errors="replace"))
        check(got == (1, "", "%s: график показать нечем: %s\n" % (program, advice)), "%s: %r" % (what, got))
    listener, number = listening_display_socket(64500)
    threading.Thread(target=close_every_connection, args=(listener,), daemon=True).start()
    try:
        done = run_without_display(program, {"DISPLAY": ":%d" % number})
    finally:
        try:
            listener.shutdown(socket.SHUT_RDWR)  # wakes the accepting thread
        except OSError:
            pass
        listener.close()
    got = (done.returncode, done.stdout.decode(), done.stderr.decode(errors="replace"))
    check(got == (1, "рисую\n" + NOT_INITIALIZED, "График показать нечем: %s.\n" % advice),
          "a socket that is no X server: %r" % (got,))


def run_without_display(program, variables):
    """The probe's chart run with no display but those of the variables."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(variables)
    return subprocess.run([str(BIN / program)], input=PROBE_CHART_INPUT.encode(), env=env,
                          capture_output=True, timeout=PATIENCE_SECONDS)


def listening_display_socket(start):
    """A socket listening where the X library looks first for display :N
    (its abstract name), N the first free number from start on; the socket
    and N."""
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    number = unused_display_number(start)
    while True:
        try:
            listener.bind("\0/tmp/.X11-unix/X%d" % number)
            break
        except OSError:
            number = unused_display_number(number + 1)
    listener.listen(16)
    return listener, number


def close_every_connection(listener):
    """What a server that speaks no X does: reads the client's first request,
    then hangs up."""
    while True:
        try:
            connection, _ = listener.accept()
        except OSError:
            return
        connection.settimeout(PATIENCE_SECONDS)
        try:
            connection.recv(4096)
        except OSError:
            pass
        connection.close()


CASES = {
    "examples": run_examples,
    "close": run_close,
    "break": run_break,
    "terminal": run_terminal,
    "destroyed": run_destroyed,
    "error": run_error,
    "lostdisplay": run_lost_display,
}


def run_case(case, program):
    if case == "nodisplay":
        run_no_display(program)
    elif case == "silentdisplay":
        run_silent_display(program)
    else:
        # The windows are found and driven with xdotool, photographed with
        # ImageMagick's import and the saved PNG decoded by its convert.
        require_tools("xdotool", "import", "convert")
        with WindowDisplay() as display, tempfile.TemporaryDirectory() as workdir:
            try:
                CASES[case](display, program, Path(workdir))
            finally:
                WindowRun.stop_all()


def main():
    global BIN, EXAMPLES
    parser = argparse.ArgumentParser()
    for name in ("bin_dir", "examples_dir", "case", "program"):
        parser.add_argument(name)
    parser.add_argument("--repeat", type=int, default=1)
    args = parser.parse_args()
    BIN, EXAMPLES = Path(args.bin_dir), Path(args.examples_dir)
    for round_number in range(1, args.repeat + 1):
        try:
            run_case(args.case, args.program)
        except Failure as failure:
            print("FAILED (round %d of %d): %s" % (round_number, args.repeat, failure))
            return 1
    print("passed" if args.repeat == 1 else "passed %d of %d rounds" % (args.repeat, args.repeat))
    return 0


if __name__ == "__main__":
    sys.exit(main())
