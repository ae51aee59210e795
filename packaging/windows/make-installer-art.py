#!/usr/bin/env python3
"""Makes the installers' pictures from the editor's own artwork (resources/bitmaps):
- the icon: one frame of the Compression knob's strip (24-bit BMP of square frames), cut round and
  scaled down, as an .ico with 16, 24, 32, 48 and 64 px images (32-bit colour with alpha, the form
  every Windows since XP reads);
- the welcome and finish pages' side picture (164 x 314, 24-bit BMP): the faceplate's left column,
  the Ratio and Time knobs.
Usage: make-installer-art.py BITMAPS_DIR OUT.ico OUT.bmp"""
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


def side_picture(path, out):
    """The faceplate's left column, its full height, scaled to the side picture's size (nearest)."""
    width, rows = read_bmp(path)
    target_w, target_h = 164, 314
    crop_h = len(rows)
    crop_w = min(width, round(crop_h * target_w / target_h))
    left = 8
    stride = (target_w * 3 + 3) & ~3
    pixels = bytearray()
    for y in reversed(range(target_h)):
        source_row = rows[min(crop_h - 1, y * crop_h // target_h)]
        row = bytearray()
        for x in range(target_w):
            r, g, b = source_row[min(width - 1, left + x * crop_w // target_w)]
            row += bytes((b, g, r))
        pixels += row + bytes(stride - len(row))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, target_w, target_h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(out, 'wb') as f:
        f.write(header + info + pixels)


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    bitmaps, icon_path, side_path = sys.argv[1:]
    side_picture(f'{bitmaps}/12128_background.bmp', side_path)
    # Frame 28: the pointer at two o'clock, as it sits on the default programs.
    frame = knob_frame(f'{bitmaps}/12171_knob_compression.bmp', 28)
    images = [(size, dib_image(scaled_rgba(frame, size))) for size in (16, 24, 32, 48, 64)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    out += b''.join(image for _, image in images)
    with open(icon_path, 'wb') as f:
        f.write(out)


main()
