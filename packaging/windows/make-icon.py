#!/usr/bin/env python3
"""Makes the installers' icon from our own artwork: one frame of the Compression knob's strip (a
24-bit BMP of square frames), cut round and scaled down, as an .ico with 16, 24, 32, 48 and 64 px
images (32-bit colour with alpha, the form every Windows since XP reads).
Usage: make-icon.py KNOB_STRIP.bmp FRAME OUT.ico"""
import struct
import sys


def read_bmp(path):
    data = open(path, 'rb').read()
    if data[:2] != b'BM':
        raise SystemExit(f'{path}: not a BMP file')
    offset = struct.unpack_from('<I', data, 10)[0]
    width, height, _, bits = struct.unpack_from('<iiHH', data, 18)
    if bits != 24:
        raise SystemExit(f'{path}: {bits}-bit, expected 24-bit')
    stride = (width * 3 + 3) & ~3
    bottom_up = height > 0
    height = abs(height)
    rows = []
    for y in range(height):
        row_index = height - 1 - y if bottom_up else y
        start = offset + row_index * stride
        row = data[start:start + width * 3]
        rows.append([(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) for x in range(width)])
    return width, rows


def knob_frame(path, frame):
    width, rows = read_bmp(path)
    count = len(rows) // width
    if not 0 <= frame < count:
        raise SystemExit(f'{path}: frame {frame} of {count}')
    return rows[frame * width:(frame + 1) * width]


def scaled_rgba(frame, size):
    """Box-filtered down to SIZE, with a round mask (4x4 samples per pixel at its edge)."""
    source = len(frame)
    scale = source / size
    radius = source / 2.0 - 0.5
    centre = (source - 1) / 2.0
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0.0
            samples = 4
            for sy in range(samples):
                for sx in range(samples):
                    fx = (x + (sx + 0.5) / samples) * scale - 0.5
                    fy = (y + (sy + 0.5) / samples) * scale - 0.5
                    inside = (fx - centre) ** 2 + (fy - centre) ** 2 <= radius ** 2
                    if not inside:
                        continue
                    px = frame[min(source - 1, max(0, round(fy)))][min(source - 1, max(0, round(fx)))]
                    r += px[0]
                    g += px[1]
                    b += px[2]
                    a += 1
            if a:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / samples ** 2)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def dib_image(pixels):
    """An icon image: BITMAPINFOHEADER (height doubled for the mask), BGRA rows bottom-up, AND mask."""
    size = len(pixels)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(pixels) for p in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    frame = knob_frame(sys.argv[1], int(sys.argv[2]))
    images = [(size, dib_image(scaled_rgba(frame, size))) for size in (16, 24, 32, 48, 64)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    out += b''.join(image for _, image in images)
    with open(sys.argv[3], 'wb') as f:
        f.write(out)


main()
