#!/usr/bin/env python3
"""The chart inside a real terminal: xterm emulating a VT340 (sixel graphics)
on a virtual X server (Xvfb).

The program runs inside xterm with its input piped from an example file, so
the key that closes the chart must come from xterm's keyboard. The test
photographs xterm's window until the chart appears in it, pixel for pixel the
picture --save writes for the same input (up to the rounding of sixel's
percentage colours), then types a key into xterm and checks that the program
ended with exit code 0 and that the chart left the screen.

With "editing" instead of an example, the line editor of console_probe is
tried in an 80-column xterm, typed at its keyboard: a line wrapped past the
edge and erased by Backspace, and wide characters erased, each checked on the
text xterm shows (dumped by its print-immediate action).

Usage: xterm_test.py BIN_DIR EXAMPLE_FILE PROGRAM
       xterm_test.py BIN_DIR editing
Exit code 77 (reported by ctest as skipped) when Xvfb, xterm or ImageMagick
is missing, or when Xvfb cannot start.
"""

import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from virtual_display import (PATIENCE_SECONDS, Failure, VirtualDisplay, check,  # noqa: E402
                             require_tools, rgb_of_png, wait_until)

WIDTH, HEIGHT = 640, 480
# A sixel register holds percentages: a colour comes back within this much.
COLOUR_TOLERANCE = 3
# How long a key for the screen dump may go unanswered before it is sent again.
KEY_RETRY_SECONDS = 3
# Room for the chart: 120 x 40 cells of the 6 x 13 font are 720 x 520 pixels.
XTERM_GEOMETRY = "120x40"


def palette_of(chart):
    """The colours of the chart, each as a 3-byte string."""
    return {chart[i:i + 3] for i in range(0, len(chart), 3)}


def snapped(shot, colours):
    """The screenshot with every colour within the tolerance of one of the
    chart's colours replaced by that colour."""
    nearest = {}
    out = []
    for i in range(0, len(shot), 3):
        pixel = shot[i:i + 3]
        if pixel not in nearest:
            nearest[pixel] = next((c for c in colours
                                   if all(abs(a - b) <= COLOUR_TOLERANCE for a, b in zip(pixel, c))),
                                  pixel)
        out.append(nearest[pixel])
    return b"".join(out)


def find_chart(shot, width, height, chart):
    """Where the chart's top-left corner lies in the screenshot, if every one
    of its pixels is there; None otherwise. The chart is drawn at the top-left
    of xterm's text area, inside its border."""
    shot = snapped(shot, palette_of(chart))
    row_bytes = WIDTH * 3
    for top in range(0, min(12, height - HEIGHT + 1)):
        for left in range(0, min(12, width - WIDTH + 1)):
            if all(shot[((top + y) * width + left) * 3:((top + y) * width + left) * 3 + row_bytes] ==
                   chart[y * row_bytes:(y + 1) * row_bytes] for y in range(HEIGHT)):
                return left, top
    return None


def xterm_window(display, title):
    """The id of the mapped xterm window of that title, or None while there is
    none: an unmapped window cannot take the focus."""
    code, out = display.tool("xdotool", "search", "--onlyvisible", "--name", title)
    return out.split()[0].decode() if code == 0 and out.split() else None


def exit_code(status):
    """The exit code the shell in xterm wrote to the status file at the end."""
    wait_until("the end of the program", status.exists)
    return int(wait_until("its exit code", lambda: status.read_text().strip() or None))


def outcome(xterm, test):
    """Runs the test while xterm is open and closes xterm after it; the exit
    code of this script: 0 when it passed, 1 with the reason when not."""
    try:
        test()
    except Failure as failure:
        print("FAILED: " + str(failure))
        return 1
    finally:
        if xterm.poll() is None:
            xterm.kill()
        xterm.wait()
    print("passed")
    return 0


def screen_text(display, window_id, dump_prefix):
    """The rows xterm shows, without trailing blanks, dumped to a file by its
    print-immediate action (bound to F12 here)."""
    for old in dump_prefix.parent.glob(dump_prefix.name + "*"):
        old.unlink()
    # xterm takes keys only while it has the focus (it ignores keys sent to
    # it as events), and on a loaded machine the first focusing can come
    # before its window is mapped and fail: so the window is focused before
    # each press, and F12 pressed again every few seconds until a dump
    # appears.
    pressed = [0.0]

    def dumped():
        found = next(iter(dump_prefix.parent.glob(dump_prefix.name + "*")), None)
        if found is None and time.monotonic() - pressed[0] > KEY_RETRY_SECONDS:
            display.tool("xdotool", "windowfocus", "--sync", window_id)
            display.tool("xdotool", "key", "--window", window_id, "F12")
            pressed[0] = time.monotonic()
        return found
    dump = wait_until("the screen dump", dumped)
    text = wait_until("the whole dump", lambda: dump.read_text(encoding="utf-8", errors="replace") or None)
    return [row.rstrip() for row in text.split("\n")]


def editing(bin_dir):
    with VirtualDisplay("1024x768x24") as display, tempfile.TemporaryDirectory() as workdir:
        workdir = Path(workdir)
        status = workdir / "status"
        dump_prefix = workdir / "screen"
        command = '"$0"; echo $? > "$1"; sleep 600'
        xterm = subprocess.Popen(
            ["xterm", "-geometry", "80x24", "-fn", "fixed", "-T", "practicum-editing",
             "-xrm", "XTerm*printFileImmediate: " + str(dump_prefix),
             "-xrm", "XTerm*printAttributes: 0",
             "-xrm", "XTerm*VT100.translations: #override <Key>F12: print-immediate()",
             "-e", "sh", "-c", command, str(bin_dir / "console_probe"), str(status)],
            env=display.environment(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def test():
            window_id = wait_until("the xterm window", lambda: xterm_window(display, "practicum-editing"))
            display.tool("xdotool", "windowfocus", "--sync", window_id)
            wait_until("the first prompt", lambda: "n=" in screen_text(display, window_id, dump_prefix)[0])

            def keys(*names):
                display.tool("xdotool", "key", "--window", window_id, "--delay", "20", *names)

            def typed(text, delay="20"):
                display.tool("xdotool", "type", "--window", window_id, "--delay", delay, text)

            # The prompt's 17 columns and 70 characters wrap into a second row;
            # 30 Backspaces leave 40 on the first and nothing on the second,
            # and Esc then clears both.
            prompt = "Сколько чисел: n="
            typed("1234567890" * 7)
            keys(*["BackSpace"] * 30)
            rows = wait_until("the line erased across the rows", lambda: (
                lambda r: r if r[0] == prompt + "1234567890" * 4 else None)(
                    screen_text(display, window_id, dump_prefix)))
            check(rows[1] == "", "the second row kept %r" % rows[1])
            keys("Escape")
            wait_until("Esc to clear the line", lambda: screen_text(display, window_id, dump_prefix)[0] == prompt)
            typed("2")
            keys("Return")
            typed("5")
            keys("Return")
            # Two wide characters erased by two Backspaces, both columns each.
            # xdotool maps each of these to a spare key code first: slowly.
            typed("12")
            typed("日本", delay="200")
            keys("BackSpace", "BackSpace")
            typed("x")
            rows = wait_until("the x after the wide characters", lambda: (
                lambda r: r if r[4].endswith("x") else None)(screen_text(display, window_id, dump_prefix)))
            check(rows[4] == "12x", "the screen shows %r for the line 12x" % rows[4])
            keys("BackSpace", "Return", "space")
            code = exit_code(status)
            check(code == 0, "console_probe ended with code %d" % code)
        return outcome(xterm, test)


def main():
    require_tools("Xvfb", "xterm", "xdotool", "import", "convert")
    if sys.argv[2] == "editing":
        return editing(Path(sys.argv[1]))
    bin_dir, example, program = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    with VirtualDisplay("1024x768x24") as display, tempfile.TemporaryDirectory() as workdir:
        workdir = Path(workdir)
        saved = workdir / "saved.png"
        done = subprocess.run([str(bin_dir / program), "--save", str(saved)],
                              stdin=example.open("rb"), capture_output=True, env=display.environment(),
                              timeout=PATIENCE_SECONDS)
        check(done.returncode == 0 and saved.exists(), "--save run failed: %r" % (done,))
        chart = rgb_of_png(saved, WIDTH, HEIGHT)
        status = workdir / "status"
        # No window for the program: its chart goes to the terminal. xterm
        # stays open after it, to be photographed once more.
        command = 'unset DISPLAY; "$0" < "$1"; echo $? > "$2"; sleep 600'
        xterm = subprocess.Popen(
            ["xterm", "-ti", "vt340", "-geometry", XTERM_GEOMETRY, "-fn", "fixed",
             "-xrm", "XTerm*numColorRegisters: 16",
             "-xrm", "XTerm*sixelScrolling: true", "-T", "practicum-xterm",
             "-e", "sh", "-c", command, str(bin_dir / program), str(example), str(status)],
            env=display.environment(), stdout=subprocess.DEVNULL, stderr=(workdir / "xterm.log").open("wb"))
        def test():
            def window():
                check(xterm.poll() is None or status.exists(),
                      "xterm ended at once: %s" % (workdir / "xterm.log").read_text(errors="replace"))
                return xterm_window(display, "practicum-xterm")
            window_id = wait_until("the xterm window", window)
            check(not status.exists(), "%s ended before its key: code %s" % (
                program, status.read_text().strip() if status.exists() else "?"))

            def chart_place():
                code, out = display.tool("xdotool", "getwindowgeometry", "--shell", window_id)
                values = dict(line.split("=", 1) for line in out.decode().split())
                width, height = int(values["WIDTH"]), int(values["HEIGHT"])
                code, shot = display.tool("import", "-window", window_id, "-depth", "8", "rgb:-")
                if code != 0 or len(shot) != width * height * 3:
                    return None
                return find_chart(shot, width, height, chart)
            where = wait_until("the chart in xterm", chart_place, interval=0.5)
            print("%s: the chart in xterm at %s" % (example.name, where))
            display.tool("xdotool", "windowfocus", "--sync", window_id)
            display.tool("xdotool", "key", "--window", window_id, "space")
            code = exit_code(status)
            check(code == 0, "%s ended with code %d" % (program, code))
            # CloseGraph cleared the screen: the chart is gone.
            wait_until("the chart to leave the screen", lambda: chart_place() is None)
        return outcome(xterm, test)


if __name__ == "__main__":
    sys.exit(main())
