#!/usr/bin/env python3
"""Draws the two folder icons of the path edit box's browse button: a closed
folder (xFOLDER) and an open one (xFOLDER_OPEN), 16 x 16 pixels, 32-bit with
alpha. Pure Python, deterministic.

usage: MakeFolderIcons.py CLOSED.ico OPEN.ico
"""
import struct
import sys

N = 16
EDGE = (150, 100, 20, 255)
BACK = (225, 170, 50, 255)
FRONT = (250, 205, 90, 255)
PAPER = (250, 250, 245, 255)


def blank():
    return [[(0, 0, 0, 0)] * N for _ in range(N)]


def box(px, x0, y0, x1, y1, fill):
    """A filled rectangle with an edge, corners inclusive."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            border = x in (x0, x1) or y in (y0, y1)
            px[y][x] = EDGE if border else fill


def closed():
    px = blank()
    box(px, 1, 2, 6, 4, BACK)     # the tab
    box(px, 1, 4, 14, 13, FRONT)  # the body
    for x in range(2, 14):        # a highlight under the top edge
        px[5][x] = (255, 230, 150, 255)
    return px


def opened():
    px = blank()
    box(px, 1, 2, 6, 4, BACK)
    box(px, 1, 4, 13, 13, BACK)   # the back wall
    box(px, 3, 5, 12, 9, PAPER)   # a sheet inside
    # The front flap, slanted: each row starts further left going down.
    for y in range(8, 14):
        x0 = 5 - (y - 8) * 4 // 5
        x1 = 15 - (y - 8) * 2 // 5
        for x in range(x0, x1 + 1):
            border = y in (8, 13) or x in (x0, x1)
            px[y][x] = EDGE if border else FRONT
    return px


def ico(px):
    """One 32-bit image: header, bottom-up BGRA rows, an all-clear AND mask."""
    rows = b"".join(bytes((b, g, r, a)) for y in reversed(range(N)) for (r, g, b, a) in px[y])
    mask = b"\0" * (4 * N)  # 16 bits per row, padded to 32
    image = struct.pack("<IiiHHIIiiII", 40, N, 2 * N, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0) + rows + mask
    head = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", N, N, 0, 0, 1, 32, len(image), 22)
    return head + image


def main(closed_path, open_path):
    for path, px in ((closed_path, closed()), (open_path, opened())):
        with open(path, "wb") as f:
            f.write(ico(px))


if __name__ == "__main__":
    main(*sys.argv[1:3])
