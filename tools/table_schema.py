"""The timetable tables as the tool defines them, for the scripts that need
their names: read from the tool's own listing (the program tvb_schema, built
with the tool), never written down again here."""
import os
import pathlib
import subprocess

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILDS = ('default', 'asan', 'cli', 'fuzz')


def program(path=None):
    """tvb_schema: `path`, else $TVB_SCHEMA, else the first one built under build/."""
    if path or os.environ.get('TVB_SCHEMA'):
        return pathlib.Path(path or os.environ['TVB_SCHEMA'])
    for build in BUILDS:
        candidate = ROOT / 'build' / build / 'tables' / 'tvb_schema'
        if candidate.exists():
            return candidate
    raise SystemExit('tvb_schema is not built: cmake --build --preset default --target '
                     'tvb_schema, or name it in TVB_SCHEMA')


def _lines(path, *arguments):
    output = subprocess.run([program(path), *arguments], check=True, capture_output=True,
                            text=True).stdout
    return [line.strip() for line in output.splitlines() if line.strip()]


def tables(path=None):
    """Every table, in the listing's order, with its fields as the export writes
    them: {name: [(field, type, length, decimals), ...]}."""
    found = {}
    for line in _lines(path):
        table, field, kind, length, decimals = line.split()
        found.setdefault(table, []).append((field, kind, int(length), int(decimals)))
    return found


def export_tables(path=None):
    """The seven tables of an export, in the order it replaces them."""
    return _lines(path, '--exportadas')


def solved_timetable(path=None):
    """The solved timetable: (name, fields), the one table the export does not write."""
    exported = set(export_tables(path))
    [(name, fields)] = [(t, f) for t, f in tables(path).items() if t not in exported]
    return name, fields


def file_name(table):
    """The file of a table in the table directory."""
    return table + '.DBF'
