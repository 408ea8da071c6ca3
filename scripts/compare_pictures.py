#!/usr/bin/env python3
"""Compares the PNG pictures of two test_output folders pixel for pixel.

Usage: scripts/compare_pictures.py BEFORE_DIR AFTER_DIR

Every PNG under BEFORE_DIR is matched by its relative path under AFTER_DIR. Files with the same
bytes are the same picture; the others are decoded and compared, and for each that differs the
script prints how many pixels differ, the largest channel difference and the box they lie in.
Pictures missing on either side are listed too. Exit code 0 when every picture is the same.
Needs only the standard library (the pictures are the tests' own 8-bit RGB or RGBA PNGs).
"""
import os
import struct
import sys
import zlib


def decode_png(path):
    """Returns (width, height, channels, bytes of rows without filter bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, [], 0, 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind = data[pos + 4 : pos + 8]
        body = data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0 or colour not in (0, 2, 4, 6):
                raise ValueError("unsupported PNG layout")
            channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    out = bytearray(stride * height)
    prev = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1 : start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = prev[i]
                c = prev[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        out[y * stride : (y + 1) * stride] = line
        prev = line
    return width, height, channels, bytes(out)


def compare(before, after):
    wb, hb, cb, pb = decode_png(before)
    wa, ha, ca, pa = decode_png(after)
    if (wb, hb, cb) != (wa, ha, ca):
        return f"size {wb}x{hb}x{cb} -> {wa}x{ha}x{ca}"
    if pb == pa:
        return None
    differing, worst = 0, 0
    x0, y0, x1, y1 = wb, hb, -1, -1
    stride = wb * cb
    for y in range(hb):
        row_b = pb[y * stride : (y + 1) * stride]
        row_a = pa[y * stride : (y + 1) * stride]
        if row_b == row_a:
            continue
        for x in range(wb):
            px_b = row_b[x * cb : (x + 1) * cb]
            px_a = row_a[x * cb : (x + 1) * cb]
            if px_b != px_a:
                differing += 1
                worst = max(worst, max(abs(p - q) for p, q in zip(px_b, px_a)))
                x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
    return (f"{differing} pixels differ (of {wb * hb}), largest channel difference {worst}, "
            f"within x {x0}..{x1}, y {y0}..{y1}")


def pngs(root):
    found = set()
    for folder, _, files in os.walk(root):
        for name in files:
            if name.endswith(".png"):
                found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    before_root, after_root = sys.argv[1], sys.argv[2]
    before, after = pngs(before_root), pngs(after_root)
    same, changed = 0, 0
    for rel in sorted(before - after):
        print(f"missing after: {rel}")
        changed += 1
    for rel in sorted(after - before):
        print(f"new after: {rel}")
        changed += 1
    for rel in sorted(before & after):
        b, a = os.path.join(before_root, rel), os.path.join(after_root, rel)
        with open(b, "rb") as fb, open(a, "rb") as fa:
            if fb.read() == fa.read():
                same += 1
                continue
        verdict = compare(b, a)
        if verdict is None:
            same += 1
        else:
            print(f"{rel}: {verdict}")
            changed += 1
    print(f"{same} pictures the same, {changed} differ or are missing on one side")
    return 0 if changed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
