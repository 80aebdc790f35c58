#!/usr/bin/env python3
"""The chart inside a real terminal: xterm emulating a VT340 (sixel graphics)
on a virtual X server (Xvfb).

The program runs inside xterm with its input piped from an example file, so
the key that closes the chart must come from xterm's keyboard. The test
photographs xterm's window until the chart appears in it, pixel for pixel the
picture --save writes for the same input (up to the rounding of sixel's
percentage colours), then types a key into xterm and checks that the program
ended with exit code 0 and that the chart left the screen.

Usage: xterm_test.py BIN_DIR EXAMPLE_FILE PROGRAM
Exit code 77 (reported by ctest as skipped) when Xvfb, xterm or ImageMagick
is missing, or when Xvfb cannot start.
"""

import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from virtual_display import (PATIENCE_SECONDS, Failure, VirtualDisplay, check,  # noqa: E402
                             require_tools, rgb_of_png, wait_until)

WIDTH, HEIGHT = 640, 480
# A sixel register holds percentages: a colour comes back within this much.
COLOUR_TOLERANCE = 3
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


def main():
    bin_dir, example, program = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    require_tools("Xvfb", "xterm", "xdotool", "import", "convert")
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
        try:
            def window():
                check(xterm.poll() is None or status.exists(),
                      "xterm ended at once: %s" % (workdir / "xterm.log").read_text(errors="replace"))
                code, out = display.tool("xdotool", "search", "--name", "practicum-xterm")
                return out.split()[0].decode() if code == 0 and out.split() else None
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
            wait_until("the end of " + program, status.exists)
            code = int(wait_until("its exit code", lambda: status.read_text().strip() or None))
            check(code == 0, "%s ended with code %d" % (program, code))
            # CloseGraph cleared the screen: the chart is gone.
            wait_until("the chart to leave the screen", lambda: chart_place() is None)
        except Failure as failure:
            print("FAILED: " + str(failure))
            return 1
        finally:
            if xterm.poll() is None:
                xterm.kill()
            xterm.wait()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
