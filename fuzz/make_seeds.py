#!/usr/bin/env python3
"""Writes the fuzz targets' generated seeds (run by hand; the committed files are what the
fuzzers and ./test read):

- tests/sdl/data/png/: small valid PNGs of every colour type and bit depth, plain and
  interlaced, with a palette and transparency where the type has them, plus pictures that
  declare sizes past the pixel limit (whole and cut short) for fuzz_png;
- tests/map/data/fuzz/: maps with many layers in every data format and many tile sets,
  embedded and external, for fuzz_tmx (its scratch folder holds sets/tiles.tsx and
  tiles.png, which these maps name).

The output is the same on every run."""

import base64
import gzip
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PNG_DIR = os.path.join(ROOT, "tests", "sdl", "data", "png")
TMX_DIR = os.path.join(ROOT, "tests", "map", "data", "fuzz")

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
DEPTHS = {0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16]}
# Adam7: (x0, y0, dx, dy) of each pass.
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_row(samples, depth):
    if depth >= 8:
        fmt = ">%d%s" % (len(samples), "B" if depth == 8 else "H")
        return struct.pack(fmt, *samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def sample(x, y, c, depth):
    return (x * 7 + y * 13 + c * 5) % (1 << depth)


def raw_rows(w, h, colour, depth, xs=None, ys=None):
    xs = xs if xs is not None else range(w)
    ys = ys if ys is not None else range(h)
    ch = CHANNELS[colour]
    rows = b""
    for i, y in enumerate(ys):
        samples = [sample(x, y, c, depth) for x in xs for c in range(ch)]
        # Each of the five filter types in turn: only the byte changes, the decoder's
        # unfiltering is what is exercised (the data itself is then noise).
        rows += bytes([i % 5]) + pack_row(samples, depth)
    return rows


def png(w, h, colour, depth, interlace=False, extra=b"", idat=None, end=True):
    ihdr = struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, 1 if interlace else 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra
    if colour == 3:
        n = 1 << depth
        out += chunk(b"PLTE", bytes((i * 37 + k * 91) % 256 for i in range(n) for k in range(3)))
        out += chunk(b"tRNS", bytes(255 - i * 255 // max(1, n - 1) for i in range(n)))
    elif colour == 0 and depth == 8:
        out += chunk(b"tRNS", struct.pack(">H", 3))
    elif colour == 2 and depth == 8:
        out += chunk(b"tRNS", struct.pack(">HHH", 1, 2, 3))
    if idat is None:
        if interlace:
            data = b""
            for x0, y0, dx, dy in ADAM7:
                xs, ys = list(range(x0, w, dx)), list(range(y0, h, dy))
                if xs and ys:
                    data += raw_rows(w, h, colour, depth, xs, ys)
        else:
            data = raw_rows(w, h, colour, depth)
        idat = zlib.compress(data, 9)
    out += chunk(b"IDAT", idat)
    if end:
        out += chunk(b"IEND", b"")
    return out


def zero_rows(w, h, colour, depth):
    row = b"\0" * ((w * CHANNELS[colour] * depth + 7) // 8 + 1)
    c = zlib.compressobj(9)
    return b"".join(c.compress(row) for _ in range(h)) + c.flush()


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def png_seeds():
    os.makedirs(PNG_DIR, exist_ok=True)
    for colour, depths in DEPTHS.items():
        for depth in depths:
            for interlace in (False, True):
                name = "c%d-d%d%s.png" % (colour, depth, "-i" if interlace else "")
                write(PNG_DIR, name, png(9, 7, colour, depth, interlace))
    # Ancillary chunks a decoder reads: gamma, chromaticities, sRGB, text, background.
    extra = (chunk(b"gAMA", struct.pack(">I", 45455)) + chunk(b"sRGB", b"\0")
             + chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000))
             + chunk(b"tEXt", b"Comment\0seed") + chunk(b"bKGD", struct.pack(">HHH", 1, 2, 3)))
    write(PNG_DIR, "ancillary.png", png(5, 5, 2, 8, extra=extra))
    # Sizes past the pixel limit (64 Mi pixels): a whole 8200 x 8200 picture of one bit a
    # pixel, and headers declaring up to 65535 x 65535 with the data cut short.
    write(PNG_DIR, "large-8200-whole.png", png(8200, 8200, 0, 1, idat=zero_rows(8200, 8200, 0, 1)))
    write(PNG_DIR, "large-65535-cut.png", png(65535, 65535, 6, 16, idat=zero_rows(65535, 1, 6, 16)[:64], end=False))
    write(PNG_DIR, "large-wide.png", png(1 << 30, 1, 0, 1, idat=b"x\x9c\x03\x00\x00\x00\x00\x01", end=False))


TILESET_TSX = '<tileset firstgid="%d" source="sets/tiles.tsx"/>\n'
TILESET_EMBEDDED = ('<tileset firstgid="%d" name="e%d" tilewidth="8" tileheight="8" spacing="%d" '
                    'margin="%d"><image source="tiles.png"/></tileset>\n')


def layer_data(gids, fmt):
    raw = b"".join(struct.pack("<I", g) for g in gids)
    if fmt == "csv":
        return '<data encoding="csv">%s</data>' % ",".join(str(g) for g in gids)
    if fmt == "base64":
        return '<data encoding="base64">%s</data>' % base64.b64encode(raw).decode()
    if fmt == "zlib":
        return '<data encoding="base64" compression="zlib">%s</data>' % base64.b64encode(zlib.compress(raw, 9)).decode()
    return '<data encoding="base64" compression="gzip">%s</data>' % base64.b64encode(
        gzip.compress(raw, 9, mtime=0)).decode()


def tmx(w, h, layers, tilesets):
    out = '<?xml version="1.0"?>\n<map width="%d" height="%d" tilewidth="8" tileheight="8">\n' % (w, h)
    out += '<properties><property name="StartDirection" value="1"/></properties>\n'
    for i in range(tilesets):
        first = 1 + 6 * i
        out += TILESET_TSX % first if i % 2 == 0 else TILESET_EMBEDDED % (first, i, i % 3, i % 2)
    formats = ["csv", "base64", "zlib", "gzip"]
    for n in range(layers):
        gids = [((x * 3 + y * 5 + n) % (6 * tilesets + 2)) | ((n % 8) << 29) for y in range(h) for x in range(w)]
        out += '<layer name="%s" width="%d" height="%d">%s</layer>\n' % (
            "Level" if n == 0 else "L%d" % n, w, h, layer_data(gids, formats[n % 4]))
    return out + "</map>\n"


def tmx_seeds():
    os.makedirs(TMX_DIR, exist_ok=True)
    write(TMX_DIR, "layers-12-sets-8.tmx", tmx(12, 6, 12, 8).encode())
    write(TMX_DIR, "layers-32-sets-2.tmx", tmx(6, 4, 32, 2).encode())
    write(TMX_DIR, "layers-3-sets-40.tmx", tmx(10, 5, 3, 40).encode())
    # Many tile sets naming one external file, and layers that differ in size from the map.
    sets = "".join(TILESET_TSX % (1 + 6 * i) for i in range(200))
    body = "".join('<layer name="S%d" width="%d" height="%d">%s</layer>\n' % (
        n, 4 + n, 3 + n % 3, layer_data([1 + n] * ((4 + n) * (3 + n % 3)), "zlib")) for n in range(6))
    write(TMX_DIR, "sets-200-one-file.tmx",
          ('<map width="8" height="4" tilewidth="8" tileheight="8">\n%s%s</map>\n' % (sets, body)).encode())


if __name__ == "__main__":
    png_seeds()
    tmx_seeds()
