# Writer of the format fixtures; see make-format-fixtures.sh.
import io
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

OUT = sys.argv[1]
TMP = tempfile.mkdtemp()


def run(*args, stdin=None, stdout=None):
    subprocess.run(list(args), check=True, stdin=stdin, stdout=stdout)


def pnmtotiff(source, target, *opts):
    """pnmtotiff reading standard input: the file name it records is then no path."""
    with open(source, "rb") as src, open(target, "wb") as dst:
        run("pnmtotiff", *opts, stdin=src, stdout=dst)


def tmp(name):
    return os.path.join(TMP, name)


def out(kind, name):
    return os.path.join(OUT, kind, name)


def save_ppm(image, path):
    image.convert("RGB").save(path, format="PPM")


def save_reference(image, stem):
    """A grey picture's reference is a PGM, a colour one's a PPM."""
    rgb = image.convert("RGB")
    r, g, b = rgb.split()
    if r.tobytes() == g.tobytes() == b.tobytes():
        r.save(stem + ".pgm", format="PPM")
    else:
        rgb.save(stem + ".ppm", format="PPM")


# --- source pictures ---------------------------------------------------------------

def rgb_picture(w=37, h=23):
    im = Image.new("RGB", (w, h))
    px = im.load()
    for y in range(h):
        for x in range(w):
            px[x, y] = ((x * 7) % 256, (y * 11) % 256, (x * y * 3) % 256)
    d = ImageDraw.Draw(im)
    d.ellipse((4, 3, 20, 18), fill=(250, 20, 120))
    d.line((0, h - 1, w - 1, 0), fill=(0, 0, 0))
    return im


def bilevel_picture(w=61, h=43):
    im = Image.new("1", (w, h), 1)
    d = ImageDraw.Draw(im)
    d.ellipse((5, 4, 50, 38), fill=0)
    d.ellipse((15, 12, 38, 30), fill=1)
    d.rectangle((0, 0, 2, h - 1), fill=0)  # rows that start with a black pixel
    d.line((0, 40, w - 1, 20), fill=0)
    d.rectangle((0, h - 2, w - 1, h - 2), fill=0)  # an all-black row
    for x in range(0, w, 3):
        im.putpixel((x, 1), 0)
    return im


def noise_picture(w, h):
    rnd = __import__("random").Random(5)
    im = Image.new("RGB", (w, h))
    im.putdata([(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)) for _ in range(w * h)])
    return im


def fax_page(w=1728, h=8):
    im = Image.new("1", (w, h), 1)
    d = ImageDraw.Draw(im)
    for i in range(0, w, 97):
        d.rectangle((i, 3, i + 40, 20), fill=0)
    d.line((0, 0, w - 1, h - 1), fill=0)
    return im


# --- TIFF ----------------------------------------------------------------------------

def tiff_reference(path):
    ref = tmp("ref.tif")
    msb = tmp("ref-msb.tif")
    run("tiff2rgba", "-c", "none", path, ref)
    run("tiffcp", "-f", "msb2lsb", ref, msb)
    save_reference(Image.open(msb), path[:-4])


def tiffcp(src, name, *opts):
    path = out("tiff", name)
    run("tiffcp", *opts, src, path)
    tiff_reference(path)
    return path


def make_tiff():
    rgb = rgb_picture()
    rgb_src = tmp("rgb.tif")
    rgb.save(rgb_src, compression=None)
    tiffcp(rgb_src, "rgb8-none.tif", "-c", "none")
    tiffcp(rgb_src, "rgb8-packbits.tif", "-c", "packbits")
    tiffcp(rgb_src, "rgb8-lzw.tif", "-c", "lzw")
    tiffcp(rgb_src, "rgb8-lzw-pred.tif", "-c", "lzw:2")
    tiffcp(rgb_src, "rgb8-lzw-strips-be.tif", "-B", "-c", "lzw", "-r", "4")
    tiffcp(rgb_src, "rgb8-none-strips-be.tif", "-B", "-c", "none", "-r", "5")
    tiffcp(rgb_src, "rgb8-planar.tif", "-p", "separate", "-c", "none", "-r", "5")
    tiffcp(rgb_src, "rgb8-planar-lzw-pred.tif", "-p", "separate", "-c", "lzw:2", "-r", "7")

    grey_src = tmp("grey.tif")
    rgb.convert("L").save(grey_src, compression=None)
    tiffcp(grey_src, "grey8-none.tif", "-c", "none")
    tiffcp(grey_src, "grey8-lzw-pred-be.tif", "-B", "-c", "lzw:2", "-r", "6")
    tiffcp(grey_src, "grey8-packbits.tif", "-c", "packbits")
    white = out("tiff", "grey8-miniswhite.tif")
    shutil.copy(out("tiff", "grey8-none.tif"), white)
    run("tiffset", "-s", "262", "0", white)
    tiff_reference(white)

    # 4-bit grey and 4-bit palette (odd width), through netpbm.
    pgm = tmp("grey4.pgm")
    grey = rgb.convert("L")
    with open(pgm, "wb") as f:
        f.write(b"P5\n%d %d\n15\n" % grey.size + bytes(v >> 4 for v in grey.tobytes()))
    pnmtotiff(pgm, out("tiff", "grey4-none.tif"), "-none")
    tiff_reference(out("tiff", "grey4-none.tif"))
    tiffcp(out("tiff", "grey4-none.tif"), "grey4-lzw.tif", "-c", "lzw")

    pal = rgb.quantize(colors=16)
    ppm16 = tmp("pal16.ppm")
    save_ppm(pal, ppm16)
    pnmtotiff(ppm16, out("tiff", "palette4-none.tif"), "-none", "-indexbits", "4")
    tiff_reference(out("tiff", "palette4-none.tif"))
    ppm256 = tmp("pal256.ppm")
    save_ppm(rgb.quantize(colors=200), ppm256)
    pnmtotiff(ppm256, out("tiff", "palette8-lzw.tif"), "-lzw")
    tiff_reference(out("tiff", "palette8-lzw.tif"))
    tiffcp(out("tiff", "palette8-lzw.tif"), "palette8-packbits-be.tif", "-B", "-c", "packbits")

    # Bilevel: BlackIsZero (Pillow) and WhiteIsZero (netpbm), every compression.
    bw = bilevel_picture()
    black_src = tmp("bw-black.tif")
    bw.save(black_src, compression=None)
    pbm = tmp("bw.pbm")
    bw.save(pbm)
    white_src = tmp("bw-white.tif")
    pnmtotiff(pbm, white_src, "-none", "-miniswhite")
    for photometric, src in (("black", black_src), ("white", white_src)):
        tiffcp(src, f"bw-{photometric}-none.tif", "-c", "none")
        tiffcp(src, f"bw-{photometric}-lzw.tif", "-c", "lzw")
        tiffcp(src, f"bw-{photometric}-packbits.tif", "-c", "packbits", "-r", "10")
        tiffcp(src, f"bw-{photometric}-g3-1d.tif", "-c", "g3:1d")
        tiffcp(src, f"bw-{photometric}-g3-2d.tif", "-c", "g3:2d", "-r", "16")
        tiffcp(src, f"bw-{photometric}-g4.tif", "-c", "g4")
    tiffcp(white_src, "bw-white-g3-1d-fill.tif", "-c", "g3:1d:fill")
    tiffcp(white_src, "bw-white-g3-2d-fill-lsb.tif", "-c", "g3:2d:fill", "-f", "lsb2msb")
    tiffcp(white_src, "bw-white-g4-lsb.tif", "-c", "g4", "-f", "lsb2msb")
    tiffcp(white_src, "bw-white-none-lsb.tif", "-c", "none", "-f", "lsb2msb")
    tiffcp(white_src, "bw-white-lzw-be.tif", "-B", "-c", "lzw", "-r", "8")
    mh = out("tiff", "bw-black-mh.tif")
    bw.save(mh, compression="tiff_ccitt")
    tiff_reference(mh)
    mh_white = out("tiff", "bw-white-mh.tif")
    shutil.copy(mh, mh_white)
    run("tiffset", "-s", "262", "0", mh_white)
    tiff_reference(mh_white)

    page_src = tmp("page.tif")
    fax_page().save(tmp("page.pbm"))
    pnmtotiff(tmp("page.pbm"), page_src, "-none", "-miniswhite")
    tiffcp(page_src, "page1728-g4.tif", "-c", "g4")
    tiffcp(page_src, "page1728-g3-2d.tif", "-c", "g3:2d", "-r", "8")
    page_mh = out("tiff", "page1728-mh.tif")
    Image.open(page_src).save(page_mh, compression="tiff_ccitt")
    tiff_reference(page_mh)

    # Noise: the LZW table fills up, codes reach 12 bits and the encoder clears it.
    noise_src = tmp("noise.tif")
    noise_picture(80, 60).convert("L").save(noise_src, compression=None)
    tiffcp(noise_src, "noise-grey8-lzw.tif", "-c", "lzw")

    # Three pages: the first is decoded, the count covers all.
    multi = out("tiff", "three-pages.tif")
    run("tiffcp", out("tiff", "rgb8-lzw.tif"), out("tiff", "grey8-none.tif"), out("tiff", "bw-white-g4.tif"), multi)
    tiff_reference(multi)

    # Resolution in centimetres.
    cm = out("tiff", "grey8-cm.tif")
    with open(tmp("grey8.pgm"), "wb") as f:
        rgb.convert("L").save(f, format="PPM")
    pnmtotiff(tmp("grey8.pgm"), cm, "-none", "-xresolution", "100", "-yresolution", "50", "-resolutionunit",
              "centimeter")
    tiff_reference(cm)

    damage("tiff", ["rgb8-lzw.tif", "bw-white-g4.tif", "bw-white-g3-2d.tif", "palette8-lzw.tif", "rgb8-planar-lzw-pred.tif"])


# --- GIF -----------------------------------------------------------------------------

def gif_blocks(data):
    """Splits a GIF into its header (with the global table) and its blocks."""
    pos = 13
    if data[10] & 0x80:
        pos += 3 * (2 << (data[10] & 7))
    head, blocks = data[:pos], []
    while pos < len(data):
        start = pos
        intro = data[pos]
        pos += 1
        if intro == 0x3B:
            blocks.append(("trailer", data[start:pos]))
            break
        if intro == 0x21:
            pos += 1
        else:
            packed = data[pos + 8]
            pos += 9
            if packed & 0x80:
                pos += 3 * (2 << (packed & 7))
            pos += 1  # minimum code size
        while data[pos]:
            pos += data[pos] + 1
        pos += 1
        blocks.append(("ext" if intro == 0x21 else "image", data[start:pos]))
    return head, blocks


def image_parts(block):
    """An image block as (descriptor without the introducer, local table, code size, data bytes)."""
    desc = block[1:10]
    pos = 10
    table = b""
    if desc[8] & 0x80:
        n = 3 * (2 << (desc[8] & 7))
        table = block[pos:pos + n]
        pos += n
    code_size = block[pos]
    pos += 1
    payload = bytearray()
    while block[pos]:
        payload += block[pos + 1:pos + 1 + block[pos]]
        pos += block[pos] + 1
    return desc, table, code_size, bytes(payload)


def sub_blocks(payload, size):
    outb = bytearray()
    for i in range(0, len(payload), size):
        chunk = payload[i:i + size]
        outb += bytes([len(chunk)]) + chunk
    return bytes(outb + b"\0")


def gif_reference(path):
    with open(path[:-4] + ".ppm", "wb") as f:
        run("giftopnm", path, stdout=f)
    image = Image.open(path[:-4] + ".ppm")
    os.remove(path[:-4] + ".ppm")
    save_reference(image, path[:-4])


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def make_gif():
    rgb = rgb_picture()
    png = tmp("rgb.png")
    rgb.save(png)
    plain = out("gif", "plain.gif")
    run("/usr/bin/convert", png, "-colors", "64", plain)
    gif_reference(plain)
    interlaced = out("gif", "interlaced.gif")
    run("/usr/bin/convert", png, "-colors", "64", "-interlace", "GIF", interlaced)
    gif_reference(interlaced)
    for h in (1, 2, 3, 4, 5, 8, 9):
        small = tmp(f"small{h}.png")
        rgb.crop((0, 0, 11, h)).save(small)
        path = out("gif", f"interlaced-h{h}.gif")
        run("/usr/bin/convert", small, "-interlace", "GIF", path)
        gif_reference(path)
    transparent = out("gif", "transparent.gif")
    run("/usr/bin/convert", png, "-colors", "32", "-transparent", "black", transparent)
    gif_reference(transparent)
    gif87 = out("gif", "netpbm87a.gif")
    with open(tmp("rgb.ppm"), "wb") as f:
        rgb.quantize(colors=100).convert("RGB").save(f, format="PPM")
    with open(gif87, "wb") as f:
        run("ppmtogif", tmp("rgb.ppm"), stdout=f)
    gif_reference(gif87)

    # The global table moved into the image as a local one; the screen keeps a small
    # global table of two colours for its background.
    data = open(plain, "rb").read()
    head, blocks = gif_blocks(data)
    gtable = head[13:]
    lsd = bytearray(head[:13])
    lsd[10] = 0x80  # global table of 2 entries
    lsd[11] = 1
    newblocks = []
    for kind, block in blocks:
        if kind == "image":
            desc, _, code_size, payload = image_parts(block)
            desc = bytearray(desc)
            desc[8] = 0x80 | (data[10] & 7)
            block = b"\x2c" + bytes(desc) + gtable + bytes([code_size]) + sub_blocks(payload, 255)
        newblocks.append(block)
    local = out("gif", "local-table.gif")
    write(local, bytes(lsd) + b"\x10\x20\x30\x40\x50\x60" + b"".join(newblocks))
    gif_reference(local)

    # Short sub-blocks: a code spans several of them.
    for size in (1, 3):
        newblocks = []
        for kind, block in blocks:
            if kind == "image":
                desc, table, code_size, payload = image_parts(block)
                block = b"\x2c" + desc + table + bytes([code_size]) + sub_blocks(payload, size)
            newblocks.append(block)
        path = out("gif", f"subblocks-{size}.gif")
        write(path, head + b"".join(newblocks))
        gif_reference(path)

    noise = tmp("noise.png")
    noise_picture(90, 50).save(noise)
    noisy = out("gif", "noise.gif")
    run("/usr/bin/convert", noise, "-colors", "256", "+dither", noisy)
    gif_reference(noisy)

    # Two images: the first is decoded, both are counted.
    second = tmp("second.png")
    rgb.transpose(Image.FLIP_LEFT_RIGHT).save(second)
    two = out("gif", "two-images.gif")
    run("/usr/bin/convert", "-delay", "25", png, second, "-colors", "64", two)
    gif_reference(two)

    damage("gif", ["plain.gif", "interlaced.gif", "subblocks-3.gif", "local-table.gif"])


# --- PCX -----------------------------------------------------------------------------

def pcx_reference(path):
    with open(path[:-4] + ".ppm", "wb") as f:
        run("pcxtoppm", path, stdout=f)
    image = Image.open(path[:-4] + ".ppm")
    os.remove(path[:-4] + ".ppm")
    save_reference(image, path[:-4])


def make_pcx():
    rgb = rgb_picture()
    ppm = tmp("rgb.ppm")
    save_ppm(rgb, ppm)
    for name, opts in (("rgb-3planes.pcx", ["-24bit"]), ("palette8.pcx", ["-8bit"])):
        src = ppm if name != "palette8.pcx" else tmp("pal200.ppm")
        if name == "palette8.pcx":
            save_ppm(rgb.quantize(colors=200), src)
        with open(out("pcx", name), "wb") as f:
            run("ppmtopcx", *opts, src, stdout=f)
        pcx_reference(out("pcx", name))
    ppm16 = tmp("pal16.ppm")
    save_ppm(rgb.quantize(colors=16), ppm16)
    with open(out("pcx", "palette4-packed.pcx"), "wb") as f:
        run("ppmtopcx", "-packed", ppm16, stdout=f)
    pcx_reference(out("pcx", "palette4-packed.pcx"))
    with open(out("pcx", "palette16-4planes.pcx"), "wb") as f:
        run("ppmtopcx", "-planes", "4", ppm16, stdout=f)
    pbm = tmp("bw.pbm")
    bilevel_picture(29, 17).save(pbm)
    with open(out("pcx", "mono.pcx"), "wb") as f:
        run("ppmtopcx", pbm, stdout=f)
    pcx_reference(out("pcx", "mono.pcx"))
    # ImageMagick's writer for the same pictures, as a second encoder.
    run("/usr/bin/convert", ppm, out("pcx", "im-rgb.pcx"))
    pcx_reference(out("pcx", "im-rgb.pcx"))
    run("/usr/bin/convert", ppm16, "-type", "Palette", out("pcx", "im-palette.pcx"))
    pcx_reference(out("pcx", "im-palette.pcx"))
    damage("pcx", ["rgb-3planes.pcx", "palette8.pcx", "mono.pcx"])
    make_pcx_runs_across_lines()


def make_pcx_runs_across_lines():
    """A 24-bit PCX whose encoder lets runs go on past the end of a plane line, into the
    next plane and the next row, as some real encoders do. Its reference is the picture
    it was made from, which the netpbm decoder must agree with."""
    w, h = 13, 9
    bpl = w + 1  # even, as the format wants: one pad byte per plane line
    im = Image.new("RGB", (w, h), (40, 40, 40))
    d = ImageDraw.Draw(im)
    d.rectangle((0, 0, w - 1, 2), fill=(200, 200, 200))   # rows of one grey: runs over all planes
    d.rectangle((0, 3, w - 1, 5), fill=(10, 120, 230))
    d.rectangle((3, 4, 8, 4), fill=(250, 0, 0))
    d.point((12, 7), fill=(0, 255, 0))
    lines = []
    for y in range(h):
        for plane in range(3):
            row = [im.getpixel((x, y))[plane] for x in range(w)]
            lines.append(row + [row[-1]])  # the pad byte repeats the last pixel
    stream = [v for line in lines for v in line]
    data, crossings, i = bytearray(), 0, 0
    while i < len(stream):
        n = 1
        while i + n < len(stream) and stream[i + n] == stream[i] and n < 63:
            n += 1
        if n > 1 or stream[i] >= 0xC0:
            data += bytes([0xC0 | n, stream[i]])
            crossings += (i + n - 1) // bpl - i // bpl  # line ends this run goes past
        else:
            data.append(stream[i])
        i += n
    assert crossings >= 8, crossings
    header = bytearray(128)
    header[0:4] = bytes([10, 5, 1, 8])
    header[8:12] = bytes([w - 1, 0, h - 1, 0])
    header[12:16] = bytes([72, 0, 72, 0])
    header[65] = 3
    header[66:68] = bytes([bpl, 0])
    path = out("pcx", "rgb-runs-across-lines.pcx")
    write(path, bytes(header) + bytes(data))
    save_reference(im, path[:-4])
    with open(tmp("runs.ppm"), "wb") as f:
        run("pcxtoppm", path, stdout=f)
    assert Image.open(tmp("runs.ppm")).convert("RGB").tobytes() == im.tobytes()


# --- damaged copies ------------------------------------------------------------------

def damage(kind, names):
    """Truncated and byte-damaged copies: readers must fail cleanly or decode something."""
    os.makedirs(out(kind, "damaged"), exist_ok=True)
    for name in names:
        data = open(out(kind, name), "rb").read()
        stem = name.rsplit(".", 1)[0]
        ext = name.rsplit(".", 1)[1]
        write(out(kind, f"damaged/{stem}-half.{ext}"), data[: len(data) // 2])
        write(out(kind, f"damaged/{stem}-header.{ext}"), data[:20])
        flipped = bytearray(data)
        for i in range(len(flipped) // 7, len(flipped), max(1, len(flipped) // 13)):
            flipped[i] ^= 0xA5
        write(out(kind, f"damaged/{stem}-flipped.{ext}"), bytes(flipped))


make_tiff()
make_gif()
make_pcx()
shutil.rmtree(TMP)
