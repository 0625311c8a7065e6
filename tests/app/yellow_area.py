#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 pikodane developers
# SPDX-License-Identifier: MIT
"""Finds the window's yellow client area in a screenshot.

Reads a PNG (8 bits a channel, RGB or RGBA, not interlaced, as compositors write them)
with the standard library only, and prints the rectangle that the rows of pure yellow,
RGB(255, 255, 0), span as "WIDTHxHEIGHT+X+Y", followed by "whole" when every pixel of the
rectangle's four edges is yellow (the client area's edges are: no control touches them)
or "broken" when not. Prints "none" when there is no yellow pixel.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                best = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + best) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def main():
    width, height, channels, rows = read_png(sys.argv[1])

    def yellow(x, y):
        p = rows[y][x * channels:x * channels + 3]
        return p == b"\xff\xff\x00"

    # Runs of at least 100 yellow pixels: the client area's rows above the button and below
    # the note are whole runs, and the small yellow of an icon is left out.
    xs, ys = [], []
    for y in range(height):
        x = 0
        while x < width:
            if not yellow(x, y):
                x += 1
                continue
            start = x
            while x < width and yellow(x, y):
                x += 1
            if x - start >= 100:
                xs += [start, x - 1]
                ys.append(y)
    if not xs:
        print("none")
        return
    left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
    edges = all(yellow(x, top) and yellow(x, bottom) for x in range(left, right + 1)) and all(
        yellow(left, y) and yellow(right, y) for y in range(top, bottom + 1))
    print(f"{right - left + 1}x{bottom - top + 1}+{left}+{top} {'whole' if edges else 'broken'}")


if __name__ == "__main__":
    main()
