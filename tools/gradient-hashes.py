#!/usr/bin/env python3
"""Prints the table of gradient pictures for tests/painting/gradient_fill_test.cpp.

Reads the records of the conformance family "fills" made by the Windows
build under Wine (tools/run-conformance.sh fills leaves them in
$CONFORMANCE_DIR/reference-a/fills.bin) and prints one row per
"gradient-hash/CODE/WxH/n=STEPS|final" record: the SHA-1 of its pixels, each
as four little-endian bytes with the unused high byte cleared, rows top-down.

    tools/gradient-hashes.py /tmp/conf-fills/reference-a/fills.bin [--replace FILE]

With --replace the rows between "// BEGIN GENERATED" and "// END GENERATED"
of FILE are rewritten in place.
"""
import hashlib
import re
import struct
import sys


def records(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"DVCF":
        sys.exit(f"{path}: not a record file")
    pos = 8
    while pos < len(data):
        (n,) = struct.unpack_from("<H", data, pos)
        pos += 2
        name = data[pos:pos + n].decode()
        pos += n
        w, h = struct.unpack_from("<ii", data, pos)
        pos += 8
        count = w * h
        values = struct.unpack_from(f"<{count}I", data, pos)
        pos += 4 * count
        yield name, w, h, values


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    pattern = re.compile(r"gradient-hash/(\d+)/(\d+)x(\d+)/n=(\d+)\|final$")
    rows = []
    for name, w, h, values in records(args[0]):
        m = pattern.match(name)
        if not m:
            continue
        code, width, height, steps = (int(g) for g in m.groups())
        if (w, h) != (width, height):
            sys.exit(f"{name}: record is {w}x{h}")
        digest = hashlib.sha1(struct.pack(f"<{len(values)}I", *(v & 0xFFFFFF for v in values))).hexdigest()
        rows.append(f'    {{{code}, {width}, {height}, {steps}, "{digest}"}},')
    table = "\n".join(rows)
    if len(args) == 3 and args[1] == "--replace":
        with open(args[2]) as f:
            text = f.read()
        begin = text.index("// BEGIN GENERATED\n")
        begin = text.index("\n", text.index("kPictures = {", begin)) + 1
        end = text.index("};\n// END GENERATED", begin)
        with open(args[2], "w") as f:
            f.write(text[:begin] + table + "\n" + text[end:])
    else:
        print(table)


if __name__ == "__main__":
    main()
