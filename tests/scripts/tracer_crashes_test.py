#!/usr/bin/env python3
"""The rerun decision after a failed test run.

A failed test runs again only when its output shows LeakSanitizer's tracer
crash and nothing else that fails a test. Each case writes the two logs ctest
leaves in Testing/Temporary and runs the real script on them, as ./test.sh does.
"""

import pathlib
import subprocess
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "tracer-crashes.sh"

PASSED = "[==========] 1 test from 1 test suite ran. (12 ms total)\n[  PASSED  ] 1 test.\n"
TRACER_CRASH = (
    "Tracer caught signal 11: addr=0x0 pc=0x7f00 sp=0x7f10\n"
    "==4242==LeakSanitizer has encountered a fatal error.\n"
    "==4242==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1\n"
)
ASSERTION = (
    "tests/game/BoardTest.cpp:40: Failure\nExpected equality of these values:\n  cleared\n    2\n  3\n"
    "[  FAILED  ] {name} (30 ms)\n[==========] 1 test from 1 test suite ran. (30 ms total)\n"
    "[  FAILED  ] 1 test, listed below:\n[  FAILED  ] {name}\n"
)
UNDEFINED = "game/puzzle/Board.cpp:88:17: runtime error: index 9 out of bounds for type 'int [9]'\n"
ADDRESS = (
    "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010\n"
    "SUMMARY: AddressSanitizer: heap-use-after-free game/puzzle/Board.cpp:91\n"
)
LEAK = (
    "==4242==ERROR: LeakSanitizer: detected memory leaks\n\n"
    "Direct leak of 24 byte(s) in 1 object(s) allocated from:\n"
    "SUMMARY: AddressSanitizer: 24 byte(s) leaked in 1 allocation(s).\n"
)


def block(number, total, name, output, passed):
    """One test's entry in LastTest.log, laid out as ctest writes it."""
    return (
        f"{number}/{total} Testing: {name}\n{number}/{total} Test: {name}\n"
        f'Command: "/build/tests/test_game" "--gtest_filter={name}"\nDirectory: /build/tests\n'
        f'"{name}" start time: Dec 17 01:41 UTC\nOutput:\n'
        "----------------------------------------------------------\n"
        f"{output}<end of output>\nTest time =   0.07 sec\n"
        "----------------------------------------------------------\n"
        f"Test {'Passed' if passed else 'Failed'}.\n"
        f'"{name}" end time: Dec 17 01:41 UTC\n"{name}" time elapsed: 00:00:00\n'
        "----------------------------------------------------------\n\n"
    )


def decide(tests):
    """Run the script on a run of `tests` [(name, output, passed)]; return (exit code, stdout)."""
    with tempfile.TemporaryDirectory() as folder:
        log = "Start testing: Dec 17 01:41 UTC\n----------------------------------------------------------\n"
        failed = ""
        for number, (name, output, passed) in enumerate(tests, start=1):
            log += block(number, len(tests), name, output.format(name=name), passed)
            if not passed:
                failed += f"{number}:{name}\n"
        log += "End testing: Dec 17 01:41 UTC\n"
        pathlib.Path(folder, "LastTest.log").write_text(log)
        if failed:
            pathlib.Path(folder, "LastTestsFailed.log").write_text(failed)
        result = subprocess.run(["bash", str(SCRIPT), folder], capture_output=True, text=True)
        return result.returncode, result.stdout.strip()


class TracerCrashesTest(unittest.TestCase):
    def test_tests_that_only_lost_the_tracer_run_again(self):
        code, pattern = decide([
            ("Board.Clears/0", PASSED + TRACER_CRASH, False),
            ("Board.Fills", PASSED, True),
            ("Sound.Plays", PASSED + TRACER_CRASH, False),
        ])
        self.assertEqual(code, 0)
        self.assertEqual(pattern, r"^Board\.Clears/0$|^Sound\.Plays$")

    def test_runs_with_nothing_to_run_again(self):
        # (what the test printed before the tracer crashed)
        beside_the_crash = [
            ("failed assertion", ASSERTION),
            ("undefined behaviour", UNDEFINED),
            ("address error", ADDRESS),
            ("leak report", LEAK),
        ]
        runs = [
            (f"a {label} beside the tracer crash", [("Board.Clears", before + TRACER_CRASH, False)])
            for label, before in beside_the_crash
        ] + [
            ("one real failure among tracer crashes", [
                ("Board.Clears", PASSED + TRACER_CRASH, False),
                ("Board.Fills", ASSERTION, False),
            ]),
            ("a failure without the tracer crash", [("Board.Clears", PASSED + "Segmentation fault\n", False)]),
            ("the crash counts only for the test that printed it", [
                ("Board.Clears", PASSED + TRACER_CRASH, True),
                ("Board.Fills", PASSED, False),
            ]),
            ("a run without failures has nothing to run again", [("Board.Clears", PASSED, True)]),
        ]
        for label, tests in runs:
            with self.subTest(label):
                self.assertEqual(decide(tests), (1, ""))

if __name__ == "__main__":
    unittest.main()
