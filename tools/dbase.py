"""The project's one dBase writer, for the scripts that make sample and seed
tables: the bytes of a table in any header variant the tool reads (dBase III to
V, dBase 7, FoxPro), from its fields and its records. Written apart from the
tool's own engine, so that what it writes tests the engine."""
import struct

LANGUAGE_DRIVER_1252 = 0x03  # Windows ANSI, as the tool writes


def table(version, fields, records, date=(2024, 5, 17), backlink=0):
    """The whole file. fields: (name, type, length, decimals) each; records: the
    bytes of each record, its deletion flag (b' ' or b'*') first; date: (year,
    month, day) of the last update; backlink: FoxPro's bytes after the fields."""
    dbase7 = version & 0x07 == 4
    first, size = (68, 48) if dbase7 else (32, 32)
    type_at, length_at = (32, 33) if dbase7 else (11, 16)
    header = bytearray(first + size * len(fields) + 1 + backlink)
    record_length = 1 + sum(f[2] for f in fields)
    for i, (name, kind, length, decimals) in enumerate(fields):
        at = first + size * i
        header[at:at + len(name)] = name.encode('ascii')
        header[at + type_at] = ord(kind)
        header[at + length_at] = length
        header[at + length_at + 1] = decimals
    year, month, day = date
    struct.pack_into('<BBBBIHH', header, 0, version, year - 1900, month, day, len(records),
                     len(header), record_length)
    header[29] = LANGUAGE_DRIVER_1252
    header[first + size * len(fields)] = 0x0D
    for record in records:
        assert len(record) == record_length, (record, record_length)
    return bytes(header) + b''.join(records) + b'\x1a'


def record(fields, values, deleted=False):
    """One record of C and N fields from its values, as dBase stores them: text
    in Windows-1252, cut to its length and filled with blanks; numbers
    right-aligned."""
    out = b'*' if deleted else b' '
    for (_, kind, length, _), value in zip(fields, values, strict=True):
        if kind == 'N':
            out += str(value).rjust(length).encode('ascii')
        else:
            out += value.encode('cp1252')[:length].ljust(length, b' ')
    return out
