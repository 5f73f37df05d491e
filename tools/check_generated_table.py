#!/usr/bin/env python3
"""Reruns a table generator into the build tree and compares its output with
the committed table byte for byte, so neither an edit by hand nor a change of
the generator can let the two drift apart unnoticed.

  check_generated_table.py COMMITTED OUT -- GENERATOR ARGS...

Every argument after "--" equal to "{out}" is replaced by OUT.
"""
import difflib
import os
import subprocess
import sys


def main(argv):
    if len(argv) < 4 or argv[2] != "--":
        sys.exit(__doc__)
    committed, out, command = argv[0], argv[1], argv[3:]
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    subprocess.run([out if a == "{out}" else a for a in command], check=True)
    with open(committed, "rb") as f:
        want = f.read()
    with open(out, "rb") as f:
        got = f.read()
    if want == got:
        return 0
    print("%s differs from what its generator writes (%s):" % (committed, out))
    diff = difflib.unified_diff(want.decode(errors="replace").splitlines(),
                                got.decode(errors="replace").splitlines(),
                                "committed", "generated", lineterm="", n=1)
    for i, line in enumerate(diff):
        if i == 40:
            print("...")
            break
        print(line)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
