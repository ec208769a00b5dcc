#!/usr/bin/env python3
"""Compares every #include "..." of src/ with the table of layers.txt.

check_layers.py SRC TABLE [README]: lists each include that the table does
not allow, each file of a part the table does not name, each header the
table names that is not in SRC, and, given README, each line of the table
that the README's copy lacks; exits 1 when there is any.

check_layers.py --planted SRC TABLE: the same check on a copy of SRC with
one include that breaks the layers planted in service/, which it must find.
"""
import fnmatch
import re
import shutil
import sys
import tempfile
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_table(table):
    """{part: [allowed, ...]} from the table's lines."""
    allowed = {}
    for line in Path(table).read_text().splitlines():
        words = line.split("#", 1)[0].split()
        if words:
            allowed.setdefault(words[0], []).extend(words[1:])
    return allowed


def table_lines(table):
    return [" ".join(line.split()) for line in Path(table).read_text().splitlines()
            if line.strip() and not line.lstrip().startswith("#")]


def is_part(entry):
    return "/" not in entry and "." not in entry


def part_of(source, src):
    relative = source.relative_to(src)
    return relative.parts[0] if len(relative.parts) > 1 else relative.name


def allows(entries, included):
    return any(included.startswith(entry + "/") if is_part(entry) else fnmatch.fnmatchcase(included, entry)
               for entry in entries)


def check(src, table, readme=None):
    src = Path(src)
    allowed = read_table(table)
    faults = []
    for source in sorted(src.rglob("*")):
        if source.suffix not in (".h", ".cpp") or not source.is_file():
            continue
        part = part_of(source, src)
        if part not in allowed:
            faults.append(f"{source}: the table names no part {part}")
            continue
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and not allows(allowed[part], match.group(1)):
                faults.append(f'{source}:{number}: {part} may not include "{match.group(1)}"')
    for part, entries in allowed.items():
        for entry in entries:
            if not is_part(entry) and "*" not in entry and not (src / entry).is_file():
                faults.append(f"{table}: {part} lists {entry}, which is not in {src}")
    if readme:
        text = [" ".join(line.split()) for line in Path(readme).read_text().splitlines()]
        faults += [f"{readme}: lacks the table line: {line}"
                   for line in table_lines(table) if line not in text]
    return faults


def planted(src, table):
    """Whether the check finds one bad include planted in a copy of src."""
    with tempfile.TemporaryDirectory() as scratch:
        copy = Path(scratch) / "src"
        shutil.copytree(src, copy)
        victim = copy / "service" / "service_state.cpp"
        lines = victim.read_text().splitlines() + ['#include "app/application.h"']
        victim.write_text("\n".join(lines) + "\n")
        faults = check(copy, table)
    print("\n".join(faults) or "no fault found")
    return faults == [f'{victim}:{len(lines)}: service may not include "app/application.h"']


def main(arguments):
    if arguments[:1] == ["--planted"]:
        if planted(*arguments[1:3]):
            print("the planted include was found, and nothing else")
            return 0
        print("the planted include in service/ was not found alone")
        return 1
    faults = check(*arguments)
    print("\n".join(faults) if faults else "every include is one that the table allows")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
