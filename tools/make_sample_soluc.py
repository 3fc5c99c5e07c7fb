#!/usr/bin/env python3
"""Writes samples/SOLUC.DBF (or the file named as the first argument): a solved
timetable for the sample school, as the timetabling program would leave it
after an export of samples/colegio.xml. It names teachers, subjects, groups and
rooms by the short codes that export gives them, and includes rows the import
must pass over (day 0) or cannot match. The fields are the tool's own
definition of the solved timetable (tools/table_schema.py), its whole numbers
two digits wide as the timetabling program writes them; the file is written by
the project's dBase writer (tools/dbase.py), not by the tool's engine."""
import pathlib
import sys

import dbase
import table_schema

# The day the sample was made: the date of its header, so that the file is the
# same every time it is made.
MADE = (2026, 12, 11)
NUMBER_WIDTH = 2

ROWS = [
    # the fields in the order of the definition: teacher, day, period, subject, group, room
    ('MGAR', 1, 1, 'MATE', '1ESO', 'AULA'),
    ('MGAR', 1, 2, 'MATE', '1ES1', 'AU1'),
    ('MGAR', 2, 1, 'MATE', '1ES2', 'AU2'),
    ('MGAR', 0, 3, 'MATE', '1ESO', 'AULA'),   # day 0: not a slot
    ('MGAR', 3, 5, 'MAT1', '2ESO', 'AU2'),
    ('MGAR', 4, 4, 'GUAR', '1ESO', 'BIBL'),   # break duty: task number 281
    ('MGA1', 1, 1, 'LENG', '1ES1', 'AU1'),
    ('MGA1', 2, 2, 'LEN1', '2ES1', 'AU2'),
    ('MGA1', 5, 6, 'REUN', '', ''),           # a task: its key comes from the subjects table
    ('JLNÚ', 1, 3, 'FQ', '2ESO', 'LAB'),
    ('JLNÚ', 2, 3, 'FQ', '2ES1', 'LA1'),
    ('JLNÚ', 3, 3, 'TECN', '2ESO', 'LA1'),
    ('AIB', 1, 5, 'INGL', '1ESO', 'AULA'),
    ('AIB', 2, 5, 'ING1', '2ESO', 'AU2'),
    ('AIB', 3, 7, 'XXXX', 'ZZZZ', 'NADA'),    # codes that match nothing
    ('IMS', 1, 6, 'EFIS', '1ESO', 'GIM'),
    ('IMS', 2, 6, 'EFI1', '2ES1', 'GIM'),
    ('CPV', 3, 1, 'FILO', '1BTO', 'R900'),
    ('CPV', 4, 1, 'BIBL', '1ES2', 'BIBL'),    # library support: task number 286
    ("L'FO", 5, 2, 'GEHI', '1ES1', 'AU1'),    # a quote in the abbreviation
    ("L'FO", 5, 3, 'GUA1', '', ''),           # corridor duty, a task
    ('BAD', 0, 0, '', '', ''),
    ('ZZZ', 1, 1, 'MATE', '1ESO', 'AULA'),    # no such teacher
]


def main():
    name, defined = table_schema.solved_timetable()
    fields = [(field, kind, NUMBER_WIDTH if kind == 'N' else length, decimals)
              for field, kind, length, decimals in defined]
    output = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else (
        table_schema.ROOT / 'samples' / table_schema.file_name(name))
    records = [dbase.record(fields, row) for row in ROWS]
    output.write_bytes(dbase.table(0x03, fields, records, date=MADE))


if __name__ == '__main__':
    main()
