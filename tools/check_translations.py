#!/usr/bin/env python3
"""Fails when the code asks for a text id that the translation file lacks.

  check_translations.py LUPDATE TS_FILE SOURCE_FOLDER...

The ids are what lupdate finds in the C++ sources: tr() and translate()
with a literal, and ids chosen at run time that are marked where they are
written (QT_TR_NOOP, QT_TRANSLATE_NOOP). Beside those, a file's own helper
of the shape

    QString helper(const char* id) { return QCoreApplication::translate("Ctx", id); }

is followed to its calls with a literal, which lupdate does not see. An id
shown without being in the file would show the user the bare id.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HELPER = re.compile(
    r'QString\s+(\w+)\s*\(\s*const\s+char\s*\*\s*(\w+)\s*\)\s*\{\s*'
    r'return\s+QCoreApplication::translate\(\s*"([^"]+)"\s*,\s*\2\s*\)\s*;\s*\}')
LITERAL_CALL = r'\b{}\(\s*"((?:[^"\\]|\\.)*)"\s*\)'


def ids_of(ts_path):
    found = set()
    for context in ET.parse(ts_path).getroot().iter("context"):
        name = context.find("name").text
        for message in context.iter("message"):
            found.add((name, message.find("source").text))
    return found


def sources(folders):
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(root, name)


def helper_ids(paths):
    found = set()
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for helper, _, context in HELPER.findall(text):
            for literal in re.findall(LITERAL_CALL.format(re.escape(helper)), text):
                found.add((context, literal, path))
    return found


def main(lupdate, ts_path, folders):
    paths = list(sources(folders))
    with tempfile.TemporaryDirectory() as scratch:
        extracted = os.path.join(scratch, "code.ts")
        lists = os.path.join(scratch, "files.lst")
        with open(lists, "w") as f:
            f.write("\n".join(paths) + "\n")
        subprocess.run([lupdate, "-silent", "-locations", "none", "@" + lists, "-ts", extracted],
                       check=True, stdout=subprocess.DEVNULL)
        in_code = {(context, text, "") for context, text in ids_of(extracted)}
    in_code |= helper_ids(paths)
    known = ids_of(ts_path)
    missing = sorted(entry for entry in in_code if entry[:2] not in known)
    for context, text, path in missing:
        where = " (" + path + ")" if path else ""
        print("missing from %s: context %s, id %s%s" % (os.path.basename(ts_path), context, text, where))
    if missing:
        return 1
    print("%d ids in code, all in %s" % (len({e[:2] for e in in_code}), os.path.basename(ts_path)))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
