# Writer of the graphics fixtures; see make-graphics-fixtures.sh.
import os
import struct
import subprocess
import sys

from PIL import Image

root = sys.argv[1]
W, H = 13, 7


def palette(n):
    # Distinct colours: a ramp over red, green and blue.
    return [((i * 37) % 256, (i * 91 + 40) % 256, (255 - i * 53) % 256) for i in range(n)]


def index_at(x, y, n):
    return (x * 3 + y * 5 + (x * y) // 4) % n


def rgb_at(x, y):
    return ((x * 19 + y * 7) % 256, (x * 5 + y * 31) % 256, (x * y * 3 + 60) % 256)


def pad4(b):
    return b + b'\0' * ((4 - len(b) % 4) % 4)


def pack_indices(idx, bpp):
    out = bytearray()
    if bpp == 8:
        out = bytearray(idx)
    elif bpp == 4:
        for i in range(0, len(idx), 2):
            hi = idx[i]
            lo = idx[i + 1] if i + 1 < len(idx) else 0
            out.append((hi << 4) | lo)
    else:
        for i in range(0, len(idx), 8):
            v = 0
            for k in range(8):
                if i + k < len(idx) and idx[i + k]:
                    v |= 0x80 >> k
            out.append(v)
    return bytes(out)


def rows_for(bpp, masks=None, top_down=False):
    rows = []
    for y in range(H):
        if bpp <= 8:
            raw = pack_indices([index_at(x, y, 1 << bpp) for x in range(W)], bpp)
        else:
            raw = bytearray()
            for x in range(W):
                r, g, b = rgb_at(x, y)
                if bpp == 24:
                    raw += bytes([b, g, r])
                else:
                    rm, gm, bm, am = masks
                    def put(v, m):
                        if m == 0:
                            return 0
                        shift = (m & -m).bit_length() - 1
                        bits = bin(m >> shift).count('1')
                        return ((v >> (8 - bits)) if bits <= 8 else (v << (bits - 8))) << shift
                    v = put(r, rm) | put(g, gm) | put(b, bm) | (am if am else 0)
                    raw += struct.pack('<H' if bpp == 16 else '<I', v)
        rows.append(pad4(bytes(raw)))
    return rows if top_down else rows[::-1]


def info_header(size, w, h, bpp, comp, clr_used=0, masks=None):
    if size == 12:
        return struct.pack('<IHHHH', 12, w, h, 1, bpp)
    body = struct.pack('<IiiHHIIiiII', size, w, h, 1, bpp, comp, 0, 2835, 2835, clr_used, 0)
    if size >= 52:
        rm, gm, bm, am = masks or (0, 0, 0, 0)
        body += struct.pack('<III', rm, gm, bm)
        if size >= 56:
            body += struct.pack('<I', am)
    return body + b'\0' * (size - len(body))


def write_bmp(name, size, bpp, comp=0, masks=None, top_down=False, clr_used=0, pixel_data=None, extra_masks=b'',
              indices=None, colours=None):
    header = info_header(size, W, -H if top_down else H, bpp, comp, clr_used, masks)
    table = b''
    if bpp <= 8:
        n = clr_used or (1 << bpp)
        for (r, g, b) in (colours or palette(1 << bpp))[:n]:
            table += bytes([b, g, r]) if size == 12 else bytes([b, g, r, 0])
    data = pixel_data if pixel_data is not None else b''.join(rows_for(bpp, masks, top_down))
    off = 14 + len(header) + len(extra_masks) + len(table)
    blob = b'BM' + struct.pack('<IHHI', off + len(data), 0, 0, off) + header + extra_masks + table + data
    path = os.path.join(root, 'bmp', name + '.bmp')
    with open(path, 'wb') as f:
        f.write(blob)
    try:
        if indices is not None:
            # Pillow's run-length decoding is unreliable for odd widths and deltas: the
            # reference comes from the intended indices instead.
            ref = Image.new('RGB', (W, H))
            pal = palette(1 << bpp)
            for y in range(H):
                for x in range(W):
                    ref.putpixel((x, y), pal[indices(x, y)])
        else:
            ref = Image.open(path).convert('RGB')
    except OSError:
        # Pillow knows only the common bit-field layouts; the others get a reference from
        # the pattern itself, each channel cut to its mask's bits and widened again.
        ref = Image.new('RGB', (W, H))
        def q(v, m):
            bits = bin(m).count('1')
            return v if bits >= 8 else ((v >> (8 - bits)) * 255) // ((1 << bits) - 1)
        for y in range(H):
            for x in range(W):
                r, g, b = rgb_at(x, y)
                ref.putpixel((x, y), (q(r, masks[0]), q(g, masks[1]), q(b, masks[2])))
    ref.save(os.path.join(root, 'bmp', name + '.ppm'))


def rle_encode(bpp):
    out = bytearray()
    n = 1 << bpp
    for y in reversed(range(H)):
        idx = [index_at(x, y, n) for x in range(W)]
        x = 0
        while x < W:
            run = 1
            while x + run < W and idx[x + run] == idx[x] and run < 255:
                run += 1
            if run >= 2 or W - x < 3:
                v = idx[x] if bpp == 8 else (idx[x] << 4) | idx[x]
                out += bytes([run, v])
                x += run
            else:
                lit = min(W - x, 255)
                vals = idx[x:x + lit]
                if bpp == 8:
                    body = bytes(vals)
                else:
                    body = pack_indices(vals, 4)
                if len(body) % 2:
                    body += b'\0'
                out += bytes([0, lit]) + body
                x += lit
        out += b'\0\0'
    out += b'\0\1'
    return bytes(out)


os.makedirs(os.path.join(root, 'bmp'), exist_ok=True)
std32 = (0xFF0000, 0xFF00, 0xFF, 0)
for bpp in (1, 4, 8, 24):
    write_bmp(f'core-{bpp}bit', 12, bpp)
for bpp in (1, 4, 8, 24):
    write_bmp(f'info40-{bpp}bit', 40, bpp)
# A 1-bit file whose colour 0 is white and colour 1 black, as scanners write them.
write_bmp('info40-1bit-white-first', 40, 1, colours=[(255, 255, 255), (0, 0, 0)])
write_bmp('info40-16bit-555', 40, 16, masks=(0x7C00, 0x3E0, 0x1F, 0))
write_bmp('info40-16bit-565', 40, 16, 3, masks=(0xF800, 0x7E0, 0x1F, 0), extra_masks=struct.pack('<III', 0xF800, 0x7E0, 0x1F))
write_bmp('info40-16bit-444', 40, 16, 3, masks=(0xF00, 0xF0, 0xF, 0), extra_masks=struct.pack('<III', 0xF00, 0xF0, 0xF))
write_bmp('info40-32bit', 40, 32, masks=std32)
write_bmp('info40-32bit-fields', 40, 32, 3, masks=(0xFF00, 0xFF0000, 0xFF000000, 0),
          extra_masks=struct.pack('<III', 0xFF00, 0xFF0000, 0xFF000000))
write_bmp('info40-24bit-topdown', 40, 24, top_down=True)
write_bmp('info40-8bit-16colours', 40, 8, clr_used=16, pixel_data=b''.join(
    pad4(bytes(index_at(x, y, 16) for x in range(W))) for y in reversed(range(H))))
write_bmp('info40-rle8', 40, 8, 1, pixel_data=rle_encode(8), indices=lambda x, y: index_at(x, y, 256))
write_bmp('info40-rle4', 40, 4, 2, pixel_data=rle_encode(4), indices=lambda x, y: index_at(x, y, 16))
write_bmp('info52-16bit-565', 52, 16, 3, masks=(0xF800, 0x7E0, 0x1F, 0))
write_bmp('info56-32bit-alpha', 56, 32, 3, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000))
write_bmp('info108-24bit', 108, 24)
write_bmp('info124-8bit', 124, 8)
write_bmp('info124-32bit', 124, 32, 3, masks=std32)

# RLE8 with a delta, early ends of lines and no end-of-bitmap code: the rows the codes
# skip stay colour 0.
codes = bytes([3, 1, 0, 0,      # bottom row: three of colour 1, end of line
               0, 2, 2, 1,      # delta: 2 right, 1 up
               2, 5, 0, 0,      # two of colour 5, end of line
               0, 3, 7, 8, 9, 0,  # literal 7 8 9 (padded)
               255, 4])         # a run past the row's end, then the data stops
expected = {(0, 6): 1, (1, 6): 1, (2, 6): 1, (2, 4): 5, (3, 4): 5, (0, 3): 7, (1, 3): 8, (2, 3): 9}
for x in range(3, W):
    expected[(x, 3)] = 4
write_bmp('rle8-delta', 40, 8, 1, pixel_data=codes, indices=lambda x, y: expected.get((x, y), 0))

# Damaged files for the reader's refusal paths.
with open(os.path.join(root, 'bmp', 'info40-24bit.bmp'), 'rb') as f:
    good = f.read()
with open(os.path.join(root, 'bmp', 'bad-truncated.bmp'), 'wb') as f:
    f.write(good[:len(good) - 40])
with open(os.path.join(root, 'bmp', 'bad-huge.bmp'), 'wb') as f:
    f.write(good[:18] + struct.pack('<ii', 1 << 20, 1 << 20) + good[26:])

# JPEG fixtures: a colour picture made from the 24-bit pattern scaled up, a grey one, a
# progressive one, and JFIF density variants.
jpeg = os.path.join(root, 'jpeg')
os.makedirs(jpeg, exist_ok=True)
img = Image.new('RGB', (61, 43))
for y in range(43):
    for x in range(61):
        img.putpixel((x, y), ((x * 4 + y) % 256, (y * 6) % 256, (x * y) % 256))
img.save(os.path.join(jpeg, 'source.ppm'))
img.convert('L').save(os.path.join(jpeg, 'source-grey.pgm'))
def cjpeg(args, src, dst):
    with open(os.path.join(jpeg, dst), 'wb') as out:
        subprocess.run(['cjpeg'] + args + [os.path.join(jpeg, src)], stdout=out, check=True)
cjpeg(['-quality', '85'], 'source.ppm', 'colour.jpg')
cjpeg(['-quality', '85', '-progressive'], 'source.ppm', 'progressive.jpg')
cjpeg(['-quality', '85'], 'source-grey.pgm', 'grey.jpg')
os.remove(os.path.join(jpeg, 'source.ppm'))
os.remove(os.path.join(jpeg, 'source-grey.pgm'))
with open(os.path.join(jpeg, 'colour.jpg'), 'rb') as f:
    colour = bytearray(f.read())
# The JFIF APP0 segment starts at offset 2: units at 13, densities at 14 and 16.
assert colour[6:11] == b'JFIF\0'
for name, unit, xd, yd in (('dpi300', 1, 300, 300), ('dpcm118', 2, 118, 118), ('aspect1', 0, 1, 1), ('unit3', 3, 50, 60)):
    b = bytearray(colour)
    b[13] = unit
    b[14:16] = struct.pack('>H', xd)
    b[16:18] = struct.pack('>H', yd)
    with open(os.path.join(jpeg, f'density-{name}.jpg'), 'wb') as f:
        f.write(b)
with open(os.path.join(jpeg, 'truncated.jpg'), 'wb') as f:
    f.write(colour[:len(colour) // 2])
with open(os.path.join(jpeg, 'not-a-jpeg.jpg'), 'wb') as f:
    f.write(b'GIF89a this is not a JPEG file at all')
open(os.path.join(jpeg, 'empty.jpg'), 'wb').close()
