"""The X screen as a player sees it: window dumps (xwd) read into pixels, written as PNG.
As a command, on the screen of $DISPLAY: xscreen.py png OUT.png, or xscreen.py pixel X Y (the
red, green and blue of one pixel, X and Y from the top left)."""
import struct
import subprocess
import sys
import zlib


class Shot:
    """One dump of a window: width, height and rows of (r, g, b)."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def pixel(self, x, y):
        return self.rows[y][x]

    def count(self, box, colour, tolerance=40, step=2):
        """Pixels inside box (x0, y0, x1, y1) within tolerance of colour on every channel, on a
        grid of every step-th pixel (so a count is about the area over step squared)."""
        x0, y0, x1, y1 = box
        n = 0
        for y in range(max(0, y0), min(self.height, y1), step):
            row = self.rows[y]
            for x in range(max(0, x0), min(self.width, x1), step):
                p = row[x]
                if all(abs(p[i] - colour[i]) <= tolerance for i in range(3)):
                    n += 1
        return n

    def save_png(self, path):
        raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                      chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def grab(display, window):
    """Dumps the window (32 bits per pixel, the server's TrueColor visual)."""
    return read(subprocess.run(["xwd", "-silent", "-id", str(window), "-display", display],
                               check=True, capture_output=True).stdout)


def read(data):
    """The pixels of an xwd dump."""
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolours = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel != 32:
        raise RuntimeError("xwd gave %d bits per pixel" % bits_per_pixel)
    start = header_size + ncolours * 12
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        if byte_order == 0:  # LSB first: B G R x
            rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, len(line), 4)])
        else:  # MSB first: x R G B
            rows.append([(line[i + 1], line[i + 2], line[i + 3]) for i in range(0, len(line), 4)])
    return Shot(width, height, rows)


if __name__ == "__main__":
    screen = read(subprocess.run(["xwd", "-silent", "-root"], check=True,
                                 capture_output=True).stdout)
    if sys.argv[1] == "png":
        screen.save_png(sys.argv[2])
    else:
        print(*screen.pixel(int(sys.argv[2]), int(sys.argv[3])))
