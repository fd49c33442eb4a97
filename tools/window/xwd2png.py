#!/usr/bin/env python3
"""xwd2png.py IN.xwd OUT.png: a TrueColor window dump of xwd (32 bits a pixel) as a PNG.
xwd2png.py IN.xwd --pixel X Y: prints the red, green and blue of one pixel (X, Y from the top left)."""
import struct
import sys
import zlib


def main(src, dst, at=None):
    data = open(src, "rb").read()
    head = struct.unpack(">25I", data[:100])
    header_size, width, height = head[0], head[4], head[5]
    byte_order, bits_per_pixel, bytes_per_line = head[7], head[11], head[12]
    ncolors = head[19]
    if bits_per_pixel != 32:
        sys.exit("only 32-bit dumps are read, not %d-bit" % bits_per_pixel)
    start = header_size + 12 * ncolors
    if at is not None:
        i = start + at[1] * bytes_per_line + 4 * at[0]
        px = data[i:i + 4]
        print(*((px[2], px[1], px[0]) if byte_order == 0 else (px[1], px[2], px[3])))
        return
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        if byte_order == 0:  # B G R x
            rgb = bytes(b for i in range(0, len(line), 4) for b in (line[i + 2], line[i + 1], line[i]))
        else:  # x R G B
            rgb = bytes(b for i in range(0, len(line), 4) for b in line[i + 1:i + 4])
        rows.append(b"\0" + rgb)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b"")
    open(dst, "wb").write(png)


if __name__ == "__main__":
    if sys.argv[2] == "--pixel":
        main(sys.argv[1], None, (int(sys.argv[3]), int(sys.argv[4])))
    else:
        main(sys.argv[1], sys.argv[2])
