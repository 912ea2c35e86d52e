#!/usr/bin/env python3
"""The include check refuses upward includes and names their file and line.

Each case builds a small tree in a temporary folder, plants includes in it and
runs the real script on it, as the build and ./test.sh do.
"""

import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_includes.py"


def run_check(files):
    """Write `files` ({relative path: text}) into a fresh tree; return (exit code, stderr)."""
    with tempfile.TemporaryDirectory() as root:
        for relative, text in files.items():
            path = pathlib.Path(root, relative)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        result = subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True, text=True)
        return result.returncode, result.stderr


def source(*includes):
    """A file whose lines 3 onwards are the given includes."""
    return '#pragma once\n\n' + ''.join(f'#include "{name}"\n' for name in includes)


class CheckIncludesTest(unittest.TestCase):
    def test_downward_and_sideways_includes_pass(self):
        code, errors = run_check({
            "engine/base/Clock.h": source(),
            "engine/base/Log.cpp": source("engine/base/Clock.h", "engine/base/Log.h"),
            "engine/platform/posix/Yield.cpp": source("engine/base/Log.h"),
            "engine/core/events/Touch.h": source("engine/base/Log.h"),
            "engine/platform/GLView.h": source("engine/core/events/Touch.h"),
            "engine/core/actions/MoveBy.cpp": source("engine/core/Node.h", "engine/core/events/Touch.h"),
            "engine/nodes/Sprite.cpp": source("engine/render/Texture2D.h", "engine/core/actions/MoveBy.h"),
            "game/screens/PlayScene.cpp": source("game/ui/ExMenu.h", "engine/widgets/ScrollView.h"),
        })
        self.assertEqual(code, 0, errors)
        self.assertEqual(errors, "")

    def test_each_upward_include_is_named_with_its_file_and_line(self):
        # (file, includes planted from line 3, the upward ones' lines)
        cases = [
            ("engine/base/Foo.h", ["engine/base/Ref.h", "engine/nodes/Sprite.h"], [4]),
            ("engine/base/Log.cpp", ["engine/platform/posix/Yield.h"], [3]),
            ("engine/core/events/Touch.cpp", ["engine/core/Director.h"], [3]),
            ("engine/platform/Image.h", ["engine/render/Texture2D.h"], [3]),
            ("engine/render/Texture2D.cpp", ["engine/core/Director.h", "engine/platform/Image.h"], [3]),
            ("engine/core/actions/Animate.cpp", ["engine/nodes/Sprite.h"], [3]),
            ("engine/widgets/ScrollView.cpp", ["game/ui/ExMenu.h"], [3]),
        ]
        for file, includes, lines in cases:
            with self.subTest(file=file):
                code, errors = run_check({file: source(*includes)})
                self.assertEqual(code, 1, errors)
                named = [line.split(": error")[0] for line in errors.splitlines() if ": error" in line]
                self.assertEqual(named, [f"{file}:{line}" for line in lines])

    def test_every_upward_include_of_a_tree_is_reported(self):
        code, errors = run_check({
            "engine/base/A.h": source("engine/platform/FileUtils.h"),
            "engine/render/B.cpp": source("engine/render/B.h", "engine/core/Scheduler.h"),
            "engine/nodes/C.cpp": source("engine/core/Node.h"),
        })
        self.assertEqual(code, 1)
        self.assertIn("engine/base/A.h:3:", errors)
        self.assertIn("engine/render/B.cpp:4:", errors)
        self.assertNotIn("engine/nodes/C.cpp", errors)
        self.assertIn("2 upward include(s)", errors)


if __name__ == "__main__":
    unittest.main()
