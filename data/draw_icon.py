#!/usr/bin/env python3
"""Draws the programs' icon: one 32 x 32 image in 16 colours, written as an .ico file for
zantor.exe ("AppIcon"), as an SVG of the same pixels for the desktop's menu entry of fc14 and the
web player, or as a PNG of them scaled up by whole pixels for the web player's app icons.

The picture: a blue rounded tile, an eighth note in white on its left and three sound waves in
yellow on its right. Usage: draw_icon.py OUT.ico|OUT.svg|OUT.png [SIZE]  (a PNG's SIZE is a
multiple of 32, 32 when left out)
"""
import struct
import sys
import zlib

SIZE = 32

# The 16 colours of the standard VGA palette, as (blue, green, red, 0) for the bitmap.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]  # (red, green, blue)
BLACK, NAVY, GREY, BLUE, YELLOW, WHITE = 0, 4, 8, 12, 11, 15


def inside_tile(x, y):
    """The tile fills the image but for rounded corners of radius 5."""
    r = 5
    cx = min(max(x, r), SIZE - 1 - r)
    cy = min(max(y, r), SIZE - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def draw():
    """Returns rows of palette indices (None for transparent), top row first."""
    image = [[None] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if inside_tile(x, y):
                # A darker rim gives the tile an edge on any background.
                rim = not inside_tile(x - 1, y) or not inside_tile(x + 1, y) or \
                    not inside_tile(x, y - 1) or not inside_tile(x, y + 1)
                image[y][x] = NAVY if rim else BLUE
    # Eighth note: an oval head, a stem and a flag.
    for y in range(SIZE):
        for x in range(SIZE):
            if ((x - 9) / 4.2) ** 2 + ((y - 23) / 3.0) ** 2 <= 1.0:
                image[y][x] = WHITE
    for y in range(6, 23):
        for x in range(12, 14):
            image[y][x] = WHITE
    for i in range(5):
        for x in range(14, 16):
            image[6 + i][x + i // 2] = WHITE
    # Sound waves: arcs around a point at the note's stem.
    for radius in (6, 9, 12):
        for y in range(SIZE):
            for x in range(19, SIZE - 2):
                d = ((x - 13) ** 2 + (y - 15) ** 2) ** 0.5
                if abs(d - radius) < 0.75 and abs(y - 15) <= radius * 0.7 and \
                        image[y][x] == BLUE:
                    image[y][x] = YELLOW
    return image


def ico_bytes(image):
    row_bytes = SIZE // 2  # 4 bits a pixel, already a multiple of 4 bytes
    mask_row_bytes = 4     # 1 bit a pixel, 32 bits
    xor = bytearray()
    mask = bytearray()
    for row in reversed(image):  # bitmaps are stored bottom row first
        for x in range(0, SIZE, 2):
            hi = row[x] if row[x] is not None else BLACK
            lo = row[x + 1] if row[x + 1] is not None else BLACK
            xor.append(hi << 4 | lo)
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (1 if row[x] is None else 0)
        mask += struct.pack(">I", bits)
    assert len(xor) == row_bytes * SIZE and len(mask) == mask_row_bytes * SIZE
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    # BITMAPINFOHEADER: the height counts the colour image and the mask together.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    data = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(data), 6 + 16)
    return directory + entry + data


def svg_bytes(image):
    """The pixels as squares of a 32 x 32 view box, one rectangle for each run of one colour in a
    row, drawn with crisp edges so that the picture stays pixel art at any size."""
    rects = []
    for y, row in enumerate(image):
        x = 0
        while x < SIZE:
            run = x
            while run < SIZE and row[run] == row[x]:
                run += 1
            if row[x] is not None:
                red, green, blue = PALETTE[row[x]]
                rects.append(f'  <rect x="{x}" y="{y}" width="{run - x}" height="1" '
                             f'fill="#{red:02x}{green:02x}{blue:02x}"/>')
            x = run
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}" shape-rendering="crispEdges">\n'
            + "\n".join(rects) + "\n</svg>\n").encode()


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + \
        struct.pack(">I", zlib.crc32(kind + data))


def png_bytes(image, size=SIZE):
    """The pixels, each one a square of size / 32 pixels (so that the picture stays pixel art),
    as an 8-bit RGBA PNG with the corners transparent."""
    scale = size // SIZE
    rows = bytearray()
    for row in image:
        line = bytearray([0])  # filter type 0: the bytes as they are
        for index in row:
            pixel = (0, 0, 0, 0) if index is None else (*PALETTE[index], 0xFF)
            line += bytes(pixel) * scale
        rows += bytes(line) * scale
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8 bits, RGBA
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + png_chunk(b"IEND", b""))


def main():
    writers = {".ico": ico_bytes, ".svg": svg_bytes, ".png": png_bytes}
    extension = sys.argv[1][-4:].lower() if len(sys.argv) in (2, 3) else None
    sizes = sys.argv[2:]
    if extension not in writers or (sizes and (extension != ".png" or not sizes[0].isdigit() or
                                               int(sizes[0]) % SIZE != 0 or int(sizes[0]) == 0)):
        sys.exit("usage: draw_icon.py OUT.ico|OUT.svg|OUT.png [SIZE, a multiple of 32]")
    with open(sys.argv[1], "wb") as out:
        out.write(writers[extension](draw(), *map(int, sizes)))


if __name__ == "__main__":
    main()
