"""Screenshots of an X display as PNG files, written with the standard library alone."""

import struct
import zlib

from Xlib import X, display


def _png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def save_png(display_name, path, box=None):
    """Saves the screen of `display_name` to `path`; `box` (left, top, right, bottom) crops it.
    Returns the number of distinct colours in the picture."""
    connection = display.Display(display_name)
    try:
        root = connection.screen().root
        geometry = root.get_geometry()
        left, top, right, bottom = box or (0, 0, geometry.width, geometry.height)
        left, top = max(left, 0), max(top, 0)
        right, bottom = min(right, geometry.width), min(bottom, geometry.height)
        width, height = right - left, bottom - top
        image = root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
    finally:
        connection.close()
    pixels = image.data
    # A 24-bit Xvfb screen stores each pixel as 4 bytes, blue first.
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        line = pixels[y * width * 4:(y + 1) * width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        rows += rgb
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(_png_chunk(b"IHDR", header))
        out.write(_png_chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(_png_chunk(b"IEND", b""))
    return len({pixels[i:i + 3] for i in range(0, width * height * 4, 4)})
