"""What the tests on a virtual X server share: an Xvfb server on a display
number it picks itself, the X tools run on it, a saved PNG read back as RGB,
and patient polling that fails only when something hangs."""

import os
import select
import shutil
import subprocess
import sys
import time

SKIP = 77  # the exit code ctest reports as skipped
# Waits poll until this long has passed; it guards against hangs only.
PATIENCE_SECONDS = 90


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def skip(reason):
    print("skipped: " + reason)
    sys.exit(SKIP)


def require_tools(*tools):
    """Skips the test when one of the programs is not installed."""
    for tool in tools:
        if shutil.which(tool) is None:
            skip(tool + " is not installed")


def rgb_of_png(path, width, height):
    """The pixels of a saved PNG as RGB bytes, row by row (ImageMagick's
    convert decodes it); fails unless it is width x height."""
    done = subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], capture_output=True,
                          check=True, timeout=PATIENCE_SECONDS)
    check(len(done.stdout) == width * height * 3, "the saved PNG is not %d x %d" % (width, height))
    return done.stdout


def wait_until(what, probe, interval=0.1):
    """Polls probe() until it returns something true; fails after the
    patience runs out."""
    deadline = time.monotonic() + PATIENCE_SECONDS
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("gave up waiting for " + what)
        time.sleep(interval)


class VirtualDisplay:
    """An Xvfb server of the given screen size on a display number it picks
    itself; skips the test when Xvfb cannot start."""

    def __init__(self, geometry):
        self.geometry = geometry
        self.process = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.geometry,
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        except FileNotFoundError:
            skip("Xvfb is not installed")
        finally:
            os.close(write_end)
        number = b""
        deadline = time.monotonic() + PATIENCE_SECONDS
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 1.0)
            if not ready:
                continue
            chunk = os.read(read_end, 64)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.process.kill()
            skip("Xvfb did not start: " + self.process.communicate()[1].decode(errors="replace"))
        self.name = ":" + number.strip().decode()
        return self

    def __exit__(self, *exc):
        if self.process:
            self.process.terminate()
            self.process.wait()

    def environment(self):
        """The environment of a program shown on this display alone: no
        Wayland, no terminal multiplexer around it."""
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "TMUX", "STY")}
        env["DISPLAY"] = self.name
        return env

    def tool(self, *args, input_bytes=None):
        """Runs an X client on this display; its exit code and output."""
        done = subprocess.run(list(args), env=self.environment(), input=input_bytes,
                              capture_output=True, timeout=PATIENCE_SECONDS)
        return done.returncode, done.stdout
