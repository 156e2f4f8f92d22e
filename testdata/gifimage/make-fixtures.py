#!/usr/bin/python3
"""Makes the GIF fixtures of the converter's GIF picture with Pillow and ImageMagick, and a
reference PPM of every frame as ImageMagick's -coalesce shows it on black (the background
colour of the animations, whose cleared areas are black in every viewer). Each reference is
checked against Pillow's own composition of the same frame before it is written, so a
fixture whose meaning the two tools do not agree on never lands. manifest.txt lists each
file with its logical screen size and the delay of every frame in hundredths.
Run: testdata/gifimage/make-fixtures.sh (the files land beside it and are committed)."""
import os
import struct
import subprocess
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
MAGICK = "/usr/bin/convert"  # the real ImageMagick, not a wrapper on PATH
IDENTIFY = "/usr/bin/identify"


def palette(colours):
    flat = [c for rgb in colours for c in rgb]
    return flat + [0] * (768 - len(flat))


def pattern(width, height, colours, seed):
    im = Image.new("P", (width, height))
    im.putpalette(palette(colours))
    for y in range(height):
        for x in range(width):
            im.putpixel((x, y), (x * 7 + y * 13 + seed) % len(colours))
    return im


def rainbow(count):
    # Distinct colours; index 0 is black, the background and transparent index of the
    # animations, so every tool fills cleared areas alike.
    out = [(0, 0, 0)]
    for i in range(1, count):
        out.append(((i * 53) % 256, (i * 97 + 40) % 256, (i * 151 + 90) % 256))
    return out


def still_and_interlaced():
    colours = rainbow(200)
    pattern(23, 17, colours, 0).save(os.path.join(HERE, "still.gif"), interlace=False)
    pattern(19, 21, colours, 5).save(os.path.join(HERE, "interlaced.gif"), interlace=True)


def animation():
    colours = rainbow(16)
    frames = []
    for k in range(4):
        im = Image.new("P", (24, 16), 0)
        im.putpalette(palette(colours))
        for y in range(16):
            for x in range(24):
                if (x + y) % 5 == 0:
                    im.putpixel((x, y), 1 + (x % 3))
        for y in range(4, 10):
            for x in range(3 + 4 * k, 9 + 4 * k):
                im.putpixel((x, y), 5 + k)
        frames.append(im)
    frames[0].save(os.path.join(HERE, "anim.gif"), save_all=True, append_images=frames[1:],
                   duration=[100, 200, 50, 70], disposal=[1, 2, 3, 1], transparency=0, background=0,
                   loop=0, interlace=False)


def optimised_animation():
    # ImageMagick's layer optimisation crops each frame to what changes and lets the rest
    # show through transparent pixels: frames smaller than the screen, at offsets.
    subprocess.run([MAGICK, os.path.join(HERE, "anim.gif"), "-coalesce", "-layers", "Optimize",
                    os.path.join(HERE, "cropped.gif")], check=True)


def descriptors(name):
    """(left, top, width, height, packed) of every image in a GIF file."""
    data = open(os.path.join(HERE, name), "rb").read()
    pos = 13 + (3 * (2 << (data[10] & 7)) if data[10] & 0x80 else 0)
    out = []
    while data[pos] != 0x3B:
        if data[pos] == 0x21:
            pos += 2
            while data[pos]:
                pos += data[pos] + 1
            pos += 1
            continue
        left, top, width, height = (int.from_bytes(data[pos + 1 + 2 * i:pos + 3 + 2 * i], "little") for i in range(4))
        packed = data[pos + 9]
        out.append((left, top, width, height, packed))
        pos += 10 + (3 * (2 << (packed & 7)) if packed & 0x80 else 0) + 1
        while data[pos]:
            pos += data[pos] + 1
        pos += 1
    return out


def local_tables():
    # ImageMagick writes a local colour table for each frame whose colours differ from the
    # first frame's.
    subprocess.run([MAGICK, "-delay", "20", "-size", "12x10", "gradient:red-blue", "-delay", "35",
                    "-size", "12x10", "gradient:green-yellow", "-interlace", "GIF",
                    os.path.join(HERE, "local.gif")], check=True)


def frames_of(name):
    path = os.path.join(HERE, name)
    out = subprocess.run([MAGICK, path, "-coalesce", "-background", "black", "-alpha", "remove",
                          "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    images = []
    while out:
        # P6 <w> <h> 255 and the pixels; several images follow each other.
        parts = out.split(maxsplit=4)
        width, height = int(parts[1]), int(parts[2])
        header = len(b" ".join(parts[:4])) + 1
        size = width * height * 3
        images.append((width, height, out[header:header + size]))
        out = out[header + size:]
    pillow = Image.open(path)
    for index, (width, height, pixels) in enumerate(images):
        pillow.seek(index)
        theirs = pillow.convert("RGB").tobytes()
        if theirs != pixels:
            sys.exit(f"{name} frame {index}: ImageMagick and Pillow disagree")
        with open(os.path.join(HERE, f"{name[:-4]}-{index}.ppm"), "wb") as ppm:
            ppm.write(b"P6\n%d %d\n255\n" % (width, height) + pixels)
    delays = subprocess.run([IDENTIFY, "-format", "%T,", path], check=True,
                            capture_output=True, text=True).stdout.strip(",")
    return f"{name} {images[0][0]} {images[0][1]} {delays}"


def plain_text(left, top, width, height, cell_width, cell_height, foreground, background, lines):
    """A plain-text extension block (GIF89a section 25)."""
    block = b"\x21\x01\x0c" + struct.pack("<4H4B", left, top, width, height, cell_width, cell_height,
                                           foreground, background)
    for line in lines:
        block += bytes([len(line)]) + line
    return block + b"\x00"


def damaged_seeds():
    """Damaged files for the fuzzer's seeds and the regression test over them."""
    folder = os.path.join(HERE, "fuzz")
    os.makedirs(folder, exist_ok=True)
    anim = open(os.path.join(HERE, "anim.gif"), "rb").read()
    still = open(os.path.join(HERE, "still.gif"), "rb").read()
    first = 13 + (3 * (2 << (still[10] & 7)) if still[10] & 0x80 else 0)
    seeds = {
        "cut-half.gif": anim[:len(anim) // 2],
        "cut-header.gif": anim[:11],
        "no-trailer.gif": still[:-1],
        # Cut inside the image's last data sub-block, as a download that broke off leaves
        # it: 39 of that sub-block's bytes, the terminator and the trailer are missing.
        "cut-in-last-sub-block.gif": still[:-41],
        "bad-separator.gif": still[:first] + b"\x99" + still[first + 1:],
        # The image descriptor claims 65535 x 65535 pixels.
        "huge-image.gif": still[:first + 5] + b"\xff\xff\xff\xff" + still[first + 9:],
        # LZW minimum code size 11.
        "code-size.gif": still[:first + 10] + b"\x0b" + still[first + 11:],
        # Plain text drawn into the frame: a small grid; a grid of 65535 x 65535 with
        # 255-pixel cells and a full line; colour indexes beyond the table.
        "plain-text.gif": still[:first] + plain_text(2, 2, 20, 12, 6, 12, 1, 0, [b"Hi there", b"2nd"]) + still[first:],
        "plain-text-huge.gif": still[:first] + plain_text(0, 0, 65535, 65535, 255, 255, 1, 0, [b"W" * 255])
        + still[first:],
        "plain-text-bad-index.gif": still[:first] + plain_text(0, 0, 8, 8, 8, 8, 250, 251, [b"x"]) + still[first:],
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def main():
    still_and_interlaced()
    animation()
    optimised_animation()
    local_tables()
    # The structures the tests rely on.
    assert not descriptors("still.gif")[0][4] & 0x40
    assert descriptors("interlaced.gif")[0][4] & 0x40
    assert any(d[4] & 0x80 for d in descriptors("local.gif")), "no local colour table"
    assert any(d[2] < 24 or d[3] < 16 for d in descriptors("cropped.gif")), "no cropped frame"
    names = ("still.gif", "interlaced.gif", "anim.gif", "cropped.gif", "local.gif")
    lines = [frames_of(n) for n in names]
    damaged_seeds()
    with open(os.path.join(HERE, "manifest.txt"), "w") as manifest:
        manifest.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
