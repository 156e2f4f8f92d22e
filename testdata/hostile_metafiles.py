# Metafiles made to cost as much as their records can ask for, each within the format's
# and the player's limits: long runs of clip rectangles, text piled on one spot, one
# polygon of very many points, a clip of a million runs saved a thousand times, bitmaps
# combined over a whole large picture, big ellipses piled into one path and a large
# region object selected again and again. The metafile benchmark writes them at
# full size; the fixture script writes small ones as fuzzing seeds. Every function
# returns the file's bytes.
import math
import random
import struct

from metafile_records import (brush, eexttext, elogfont, emf, emf_region, erec, i32, pen, rectl, u32, wexttext, wlogfont, wmf,
                              wmf_region, wrec)

RED, BLUE = 0x0000FF, 0xFF0000
NULL_PEN = 0x80000008
SRCAND = 0x008800C6


def emf_frame(width, height):
    # The frame in hundredths of a millimetre for a picture of that many pixels at 96 dpi.
    return (0, 0, round(width * 2540 / 96), round(height * 2540 / 96))


def emf_picture(size, records, handles=2):
    return emf(records, emf_frame(size, size), handles)


def wmf_picture(size, records, objects=2):
    return wmf(records, objects, (0, 0, size, size, 96))  # one logical unit a pixel


def emf_red_brush():
    return [erec(39, u32(1, 0, RED, 0)), erec(37, u32(1)), erec(37, u32(NULL_PEN))]


def wmf_red_brush():
    return [brush(RED), pen(5, 0, 0), wrec(0x012D, 0), wrec(0x012D, 1)]


def scattered(count, size, seed, width=3, height=3):
    rng = random.Random(seed)
    return [(x, y, x + width, y + height)
            for x, y in ((rng.randrange(size - width), rng.randrange(size - height)) for _ in range(count))]


def clip_excludes_emf(count, size):
    """count EXCLUDECLIPRECT records of small scattered holes, then the picture filled."""
    holes = [erec(29, rectl(*r)) for r in scattered(count, size, 1)]
    return emf_picture(size, emf_red_brush() + holes + [erec(43, rectl(0, 0, size, size))])


def clip_excludes_wmf(count, size):
    holes = [wrec(0x0415, b, r, t, l) for l, t, r, b in scattered(count, size, 1)]
    return wmf_picture(size, wmf_red_brush() + holes + [wrec(0x041B, size, size, 0, 0)])


def clip_excludes_between_pixels_emf(count, size):
    """A hole, then a pixel, again and again: each pixel needs the clip as it is then."""
    records = emf_red_brush()
    for l, t, r, b in scattered(count, size, 2):
        records += [erec(29, rectl(l, t, r, b)), erec(15, i32(r, b) + u32(BLUE))]  # SETPIXELV
    return emf_picture(size, records)


def text_pile_emf(runs, glyphs, em, size):
    """runs strings of glyphs characters em pixels high, every advance 0, on one spot."""
    text = ("WM@#" * glyphs)[:glyphs]
    records = [elogfont(1, -em, "Arial"), erec(37, u32(1)), erec(18, u32(1)), erec(24, u32(RED))]
    records += [eexttext(size // 4, size // 4, text, dx=[0] * glyphs) for _ in range(runs)]
    return emf_picture(size, records)


def text_pile_wmf(runs, glyphs, em, size):
    text = ("WM@#" * glyphs)[:glyphs]
    records = [wlogfont(-em, "Arial"), wrec(0x012D, 0), wrec(0x0102, 1)]
    records += [wexttext(size // 4, size // 4, text, dx=[0] * glyphs) for _ in range(runs)]
    return wmf_picture(size, records, 1)


def polygon_emf(points, size, spiky):
    """One POLYGON16 of that many points round the centre: a ring that wavers a little
    (few edges cross a row) or a star of long spikes (many do)."""
    c, outer = size / 2, size * 0.49
    inner = size * 0.1 if spiky else outer * 0.99
    pts = []
    for i in range(points):
        radius = outer if i % 2 == 0 else inner
        angle = 2 * math.pi * i / points
        pts += [round(c + radius * math.cos(angle)), round(c + radius * math.sin(angle))]
    poly = erec(86, rectl(0, 0, size, size) + u32(points) + struct.pack("<%dh" % len(pts), *pts))
    return emf_picture(size, emf_red_brush() + [poly])


def clip_runs_saved_emf(rects, saves, fills, size):
    """A clip of scattered rectangles (about a million runs at full size) as one region,
    then SAVEDC and OFFSETCLIPRGN saves times over, then fills full-picture rectangles."""
    # Seven rows high: every rectangle is about seven runs, each row a band of its own.
    region = emf_region(5, scattered(rects, size, 3, width=2, height=7))
    moves = [r for _ in range(saves) for r in (erec(33), erec(26, i32(1, 1)))]
    fill = [erec(43, rectl(0, 0, size, size))] * fills
    return emf_picture(size, emf_red_brush() + [region] + moves + fill)


def dib_combined_emf(records, size):
    """A 1 x 1 bitmap stretched over the whole picture and and-ed with it, again and again."""
    bmi = struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 24, 0, 0, 0, 0, 0, 0)
    bits = bytes([200, 100, 50, 0])
    stretch = erec(81, rectl(0, 0, size, size) + i32(0, 0, 0, 0, 1, 1) + u32(80, 40, 120, 4, 0, SRCAND)
                   + i32(size, size) + bmi + bits)
    return emf_picture(size, [stretch] * records)


def ellipses_in_path_emf(count, size):
    """count ellipses the size of the picture in one path (each thousands of points), filled."""
    ellipses = [erec(42, rectl(0, 0, size, size))] * count
    return emf_picture(size, emf_red_brush() + [erec(59)] + ellipses + [erec(60), erec(62, rectl(0, 0, size, size))])


def region_selected_wmf(scans, runs, selects, size):
    """A region object of scans x runs scattered rectangles, its scans out of order, made
    the clip selects times, then the picture filled."""
    rng = random.Random(4)
    tops = rng.sample(range(0, size - 2, 2), scans)
    region = wmf_region([(top, top + 2, sorted((x, x + 2) for x in rng.sample(range(0, size - 2, 4), runs))) for top in tops])
    return wmf_picture(size, [region] + wmf_red_brush()[:2] + [wrec(0x012D, 1), wrec(0x012D, 2)]
                       + [wrec(0x012C, 0)] * selects + [wrec(0x041B, size, size, 0, 0)], 3)
