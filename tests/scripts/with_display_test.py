#!/usr/bin/env python3
"""The X server of its own that every test runs on.

Each case runs the real wrapper around a small shell command that tells what
it sees (its display, the wrapper's X server) and then waits for a line on its
standard input, so that the case decides when it ends.
"""

import os
import pathlib
import signal
import subprocess
import tempfile
import time
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "with-display.sh"

# Tells "DISPLAY SERVER_PID COMMAND_PID reachable|unreachable", waits for a
# line, and ends with the code it reads there.
REPORTER = (
    'server=$(pgrep -P "$PPID" -x Xvfb); '
    'xdpyinfo >/dev/null 2>&1 && reach=reachable || reach=unreachable; '
    'echo "$DISPLAY $server $$ $reach"; read -r code; exit "$code"'
)
# Generous: a loaded machine starts and stops servers slowly.
SECONDS = 60


def ended(pid):
    """Whether process `pid` is gone (a zombie left to its new parent counts)."""
    try:
        return pathlib.Path(f"/proc/{pid}/stat").read_text().split(")")[-1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def ends_in_time(pid):
    deadline = time.monotonic() + SECONDS
    while not ended(pid) and time.monotonic() < deadline:
        time.sleep(0.05)
    return ended(pid)


class Run:
    """One wrapped reporter: what it told once it runs."""

    def __init__(self, environment=None):
        # An interrupt ends programs, as in a terminal (a program started in
        # the background of a script would ignore it).
        self.process = subprocess.Popen(
            [str(SCRIPT), "bash", "-c", REPORTER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
            env=environment, preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        line = self.process.stdout.readline().split()
        self.display, self.server, self.command, self.reach = line if len(line) == 4 else [None] * 4

    def end(self, code):
        """Let the command end with `code`; the wrapper's exit code."""
        self.process.stdin.write(f"{code}\n")
        return self.wait()

    def wait(self):
        """The wrapper's exit code once it has ended."""
        self.process.stdin.close()
        self.process.stdout.close()
        return self.process.wait(SECONDS)


class WithDisplayTest(unittest.TestCase):
    def test_runs_side_by_side_each_draw_on_a_display_of_their_own(self):
        runs = [Run(), Run()]
        for run in runs:
            self.assertEqual(run.reach, "reachable", "the command reaches its display")
        self.assertNotEqual(runs[0].display, runs[1].display)
        self.assertNotEqual(runs[0].server, runs[1].server)
        for run in runs:
            self.assertEqual(run.end(0), 0)

    def test_the_exit_code_is_the_commands_and_the_server_goes_with_it(self):
        for code in (0, 1, 7, 125):
            with self.subTest(code=code):
                run = Run()
                self.assertIsNotNone(run.server)
                self.assertEqual(run.end(code), code)
                self.assertTrue(ended(run.server), "the wrapper has ended its server before it exits")

    def test_a_stopped_or_killed_wrapper_leaves_no_server_and_no_command(self):
        for stop in (signal.SIGTERM, signal.SIGINT, signal.SIGKILL):
            with self.subTest(stop=stop.name):
                run = Run()
                self.assertIsNotNone(run.server)
                run.process.send_signal(stop)
                run.process.wait(SECONDS)
                # (before its standard input closes, which would end it as well)
                self.assertTrue(ends_in_time(run.command), "the command ends")
                self.assertTrue(ends_in_time(run.server), "the server ends")
                run.wait()

    def test_without_a_server_the_command_never_runs(self):
        with tempfile.TemporaryDirectory() as folder:
            # An Xvfb that fails at its start, first on the path.
            fake = pathlib.Path(folder, "Xvfb")
            fake.write_text("#!/bin/sh\necho no screen for you >&2\nexit 1\n")
            fake.chmod(0o755)
            ran = pathlib.Path(folder, "ran")
            environment = dict(os.environ, PATH=f"{folder}:{os.environ['PATH']}")
            result = subprocess.run([str(SCRIPT), "touch", str(ran)], capture_output=True, text=True,
                                    env=environment, timeout=SECONDS)
            self.assertEqual(result.returncode, 125)
            self.assertIn("no screen for you", result.stderr)
            self.assertFalse(ran.exists())


if __name__ == "__main__":
    unittest.main()
