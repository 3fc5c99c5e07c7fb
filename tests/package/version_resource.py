#!/usr/bin/env python3
"""Prints what a program's version resource says, one "key=value" a line: the
fixed file and product versions, each string table's language block and its
strings, and the translations. Reads the resource's bytes as wrestool writes
them (wrestool -x --type=16 PROGRAM.exe).

A version resource is a tree of nodes; each starts with its length, the length
of its value, its type (1 text, 0 binary) and a UTF-16 key, each part aligned
to four bytes, then its value and its children.
"""

import struct
import sys


def align(offset):
    return (offset + 3) & ~3


def node(data, offset):
    """(key, value bytes, value is text, children, end) of the node at offset."""
    length, value_length, text = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_start = offset + 6
    key_end = key_start
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_start:key_end].decode("utf-16-le")
    value_start = align(key_end + 2)
    size = value_length * 2 if text else value_length
    value = data[value_start:value_start + size]
    children = []
    child = align(value_start + size)
    while child < end:
        children.append(node(data, child))
        child = align(children[-1][4])
    return key, value, text, children, end


def version(ms, ls):
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    key, value, _, children, _ = node(data, 0)
    if key != "VS_VERSION_INFO":
        sys.exit(f"not a version resource: {key!r}")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", value)
    if signature != 0xFEEF04BD:
        sys.exit("the fixed file information has the wrong signature")
    print(f"FixedFileVersion={version(file_ms, file_ls)}")
    print(f"FixedProductVersion={version(product_ms, product_ls)}")
    for name, _, _, blocks, _ in children:
        if name == "StringFileInfo":
            for language, _, _, strings, _ in blocks:
                print(f"Block={language}")
                for string, text, _, _, _ in strings:
                    print(f"{string}={text.decode('utf-16-le').rstrip(chr(0))}")
        elif name == "VarFileInfo":
            for var, pairs, _, _, _ in blocks:
                for i in range(0, len(pairs), 4):
                    language, codepage = struct.unpack_from("<HH", pairs, i)
                    print(f"{var}={language:04X} {codepage}")


if __name__ == "__main__":
    main()
