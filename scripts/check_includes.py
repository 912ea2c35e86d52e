#!/usr/bin/env python3
"""Refuse every include that points up the layers.

Each folder of the engine and the game is a library that may include only its
own headers and those of the layers below it. This reads the quoted
`#include "engine/..."` and `#include "game/..."` lines of every source and
header under engine/ and game/, and names the file and line of each one that
reaches a layer above its own.

Usage: check_includes.py [ROOT]   (ROOT defaults to the project folder)
Exit status: 0 when every include points down or sideways, 1 otherwise.
"""

import pathlib
import re
import sys

# From the bottom. A folder belongs to the longest prefix that names it, so
# engine/core/events sits below engine/platform although engine/core sits
# above it.
LAYERS = [
    ("base", "engine/base"),
    ("events", "engine/core/events"),
    ("platform", "engine/platform"),
    ("render", "engine/render"),
    ("core", "engine/core"),
    ("nodes", "engine/nodes"),
    ("text", "engine/text"),
    ("widgets", "engine/widgets"),
    ("game", "game"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"((?:engine|game)/[^"]+)"')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".inl"}


def layer_of(path):
    """The rank and name of the layer that owns `path` (relative, with '/'), or None."""
    best = None
    for rank, (name, folder) in enumerate(LAYERS):
        if path.startswith(folder + "/") and (best is None or len(folder) > len(LAYERS[best][1])):
            best = rank
    return None if best is None else (best, LAYERS[best][0])


def upward_includes(root):
    """Yield (file, line number, included path, own layer, included layer) for each upward include."""
    for top in ("engine", "game"):
        for file in sorted((root / top).rglob("*")):
            if file.suffix not in SOURCE_SUFFIXES or not file.is_file():
                continue
            relative = file.relative_to(root).as_posix()
            own = layer_of(relative)
            if own is None:
                continue
            with open(file, encoding="utf-8", errors="replace") as lines:
                for number, line in enumerate(lines, start=1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    included = layer_of(match.group(1))
                    if included is not None and included[0] > own[0]:
                        yield relative, number, match.group(1), own[1], included[1]


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = 0
    for file, number, included, own, above in upward_includes(root):
        print(f'{file}:{number}: error: includes "{included}": layer {own} may not include {above}, '
              f"which is above it", file=sys.stderr)
        found += 1
    if found:
        order = " -> ".join(name for name, _ in LAYERS)
        print(f"check_includes: {found} upward include(s); the layers from the bottom: {order}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
