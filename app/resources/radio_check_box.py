#!/usr/bin/env python3
"""Writes the hidden window's palette picture, "Design\\Picts\\Dialog\\RadioCheckBox.bmp", as the
Picture.Data value of TDemoHiddenForm.txt.

The picture's 256-colour table is what matters: it becomes the application palette every painted
control shares. It holds a 6x6x6 colour cube and a grey ramp, so the skins' colours all have a
near entry. The cells are the dialogs' radio buttons and check boxes: two columns (radio, check)
and four rows (off, on, off pressed, on pressed), 13 x 13 pixels each.

    python3 app/resources/radio_check_box.py > hex.txt
"""
import struct

CELL = 13
COLUMNS, ROWS = 2, 4
WIDTH, HEIGHT = CELL * COLUMNS, CELL * ROWS


def palette():
    entries = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    entries += [(round(i * 255 / 39),) * 3 for i in range(40)]
    return entries


def index(rgb):
    r, g, b = rgb
    if r == g == b:
        return 216 + round(r * 39 / 255)
    return (r // 51) * 36 + (g // 51) * 6 + (b // 51)


WHITE, BLACK = index((255, 255, 255)), index((0, 0, 0))
FACE, SHADOW, PRESSED = index((204, 204, 204)), index((102, 102, 102)), index((153, 153, 153))
NAVY = index((0, 0, 153))


def cell(column, row):
    on = row % 2 == 1
    face = PRESSED if row >= 2 else WHITE
    pixels = [[FACE] * CELL for _ in range(CELL)]
    c = CELL // 2
    for y in range(CELL):
        for x in range(CELL):
            if column == 0:
                d2 = (x - c) ** 2 + (y - c) ** 2
                if d2 <= 36:
                    pixels[y][x] = SHADOW if d2 > 25 else face
                    if on and d2 <= 4:
                        pixels[y][x] = NAVY
            else:
                if 0 < x < CELL - 1 and 0 < y < CELL - 1:
                    edge = x in (1, CELL - 2) or y in (1, CELL - 2)
                    pixels[y][x] = SHADOW if edge else face
    if column == 1 and on:
        for x, y in [(3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4)]:
            pixels[y][x] = pixels[y + 1][x] = NAVY
    return pixels


def bmp():
    stride = (WIDTH + 3) & ~3
    rows = [[FACE] * WIDTH for _ in range(HEIGHT)]
    for row in range(ROWS):
        for column in range(COLUMNS):
            for y, line in enumerate(cell(column, row)):
                rows[row * CELL + y][column * CELL:(column + 1) * CELL] = line
    image = b"".join(bytes(line) + b"\0" * (stride - WIDTH) for line in reversed(rows))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette())
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(image), 2835, 2835, 256, 0)
    return header + info + table + image


def main():
    data = bmp()
    stored = b"\x07TBitmap" + struct.pack("<I", len(data)) + data
    text = stored.hex().upper()
    print("{")
    for i in range(0, len(text), 64):
        print("      " + text[i:i + 64] + ("}" if i + 64 >= len(text) else ""))


if __name__ == "__main__":
    main()
