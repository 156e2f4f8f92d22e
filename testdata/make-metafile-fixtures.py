#!/usr/bin/python3
# Writes the metafile fixtures record by record: Windows metafiles with and without the
# placeable header and an enhanced metafile, each drawing a few shapes whose positions
# the tests check, plus damaged copies as fuzzing seeds. Run from anywhere; the files
# land in testdata/metafile/ and are committed.
# editor-heading.emf and editor-heading.wmf are not written here: Inkscape 1.2 exported
# them from editor-heading.svg with its text kept as text (the EMF and WMF outputs'
# textToPath option off), as files a real vector editor writes.
import os
import struct

from metafile_records import (brush, colour, eexttext, elogfont, emf, emf_region, erec, i32, pen, rectl, u32,
                              wexttext, wlogfont, wmf, wmf_region, wraw, wrec)

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "metafile")
os.makedirs(os.path.join(out, "fuzz"), exist_ok=True)

RED, GREEN, BLUE, BLACK = 0x0000FF, 0x00FF00, 0xFF0000, 0x000000  # COLORREF 0x00BBGGRR


# ---- Windows metafiles ----

def poly(function, pts):
    return wrec(function, len(pts), *[v for p in pts for v in p])


# Logical units 1/15 of a pixel: the 1515 x 765 window is 101 x 51 pixels at 96 dpi.
placeable_records = [
    wrec(0x020B, 0, 0),            # SETWINDOWORG y, x
    wrec(0x020C, 765, 1515),       # SETWINDOWEXT y, x
    brush(RED),                    # object 0
    pen(5, 0, BLACK),              # object 1: no outline
    wrec(0x012D, 0),
    wrec(0x012D, 1),
    wrec(0x041B, 600, 600, 150, 150),      # RECTANGLE bottom, right, top, left: 10..40 px
    wrec(0x01F0, 0),                       # DELETEOBJECT 0: the slot is free again
    brush(BLUE),                           # takes slot 0
    wrec(0x012D, 0),
    wrec(0x0418, 600, 1200, 150, 750),     # ELLIPSE: 50..80 x 10..40 px
    brush(GREEN),                          # slot 2
    wrec(0x012D, 2),
    poly(0x0324, [(1275, 150), (1500, 150), (1275, 600)]),  # POLYGON
    pen(0, 15, BLACK),                     # slot 3
    wrec(0x012D, 3),
    poly(0x0325, [(0, 705), (1515, 705)]),  # POLYLINE along y = 47 px
    wrec(0x0626, 1, 2, 3, 4),              # an ESCAPE: skipped
]
open(os.path.join(out, "shapes.wmf"), "wb").write(wmf(placeable_records, 4, (0, 0, 1515, 765, 1440)))

# No placeable header: the window extent gives the size, 60 x 40 logical units = pixels,
# and a moved window origin shifts everything by (-10, -5).
plain_records = [
    wrec(0x0103, 8),               # SETMAPMODE anisotropic (ignored: always stretched)
    wrec(0x020B, -5, -10),         # SETWINDOWORG y=-5, x=-10
    wrec(0x020C, 40, 60),          # SETWINDOWEXT 60 x 40
    brush(GREEN),
    wrec(0x012D, 0),
    pen(0, 0, RED),
    wrec(0x012D, 1),
    wrec(0x041B, 20, 20, 0, 0),    # RECTANGLE (0,0)-(20,20): pixels 10..30 x 5..25, red outline
    wrec(0x0214, 35, -10),         # MOVETO (x=-10, y=35)
    wrec(0x0213, 35, 50),          # LINETO (x=50, y=35): pixel row 40, just below the picture
    wrec(0x0214, 30, -10),         # MOVETO (x=-10, y=30)
    wrec(0x0213, 30, 50),          # LINETO: pixel row 35, x 0..59
    wrec(0x041F, 0, 10, raw=b""),  # SETPIXEL with too few parameters: skipped
]
open(os.path.join(out, "plain.wmf"), "wb").write(wmf(plain_records, 2))


def dib_2x2():
    # A bottom-up 24-bit DIB: bottom row blue, green; top row red, white.
    header = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 0, 0, 0, 0, 0)
    bits = bytes([255, 0, 0, 0, 255, 0, 0, 0]) + bytes([0, 0, 255, 255, 255, 255, 0, 0])
    return header, bits


def dib_1x1(b, g, r):
    return struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 24, 0, 0, 0, 0, 0, 0) + bytes([b, g, r, 0])


SRCCOPY, SRCPAINT, PATCOPY = 0x00CC0020, 0x00EE0086, 0x00F00021
YELLOW = 0x00FFFF

header2, bits2 = dib_2x2()
extras_records = [
    wrec(0x020C, 60, 100),                          # SETWINDOWEXT 100 x 60
    brush(YELLOW),                                  # object 0
    wrec(0x012D, 0),
    wraw(0x061D, struct.pack("<I4h", PATCOPY, 60, 100, 0, 0)),  # PATBLT: yellow background
    # STRETCHDIB: the 2 x 2 picture into (0, 0)-(20, 20)
    wraw(0x0F43, struct.pack("<IH8h", SRCCOPY, 0, 2, 2, 0, 0, 20, 20, 0, 0) + header2 + bits2),
    # DIBSTRETCHBLT with SRCPAINT: one blue pixel or-ed over (50, 45)-(60, 55): yellow | blue = white
    wraw(0x0B41, struct.pack("<I8h", SRCPAINT, 1, 1, 0, 0, 10, 10, 45, 50) + dib_1x1(255, 0, 0)),
    brush(BLUE),                                    # object 1
    wrec(0x012D, 1),
    pen(5, 0, BLACK),                               # object 2: no outline
    wrec(0x012D, 2),
    # PIE in box (30,0)-(70,40) from the ray at 0 degrees to the one at 90: the upper right quarter
    wrec(0x081A, 0, 50, 20, 70, 40, 70, 0, 30),
    brush(GREEN),                                   # object 3
    wrec(0x012D, 3),
    # CHORD in box (75,0)-(95,20) from 0 to 180 degrees: the upper half
    wrec(0x0830, 10, 75, 10, 95, 20, 95, 0, 75),
    pen(0, 0, RED),                                 # object 4
    wrec(0x012D, 4),
    # ARC in box (0,30)-(40,60) over the upper half: its top at (20, 30)
    wrec(0x0817, 45, 0, 45, 40, 60, 40, 30, 0),
]
open(os.path.join(out, "extras.wmf"), "wb").write(wmf(extras_records, 5))

# ---- Enhanced metafile ----


emf_records = [
    erec(17, u32(8)),                           # SETMAPMODE anisotropic
    erec(9, i32(1000, 500)),                    # SETWINDOWEXTEX: logical 1000 x 500
    erec(11, i32(100, 50)),                     # SETVIEWPORTEXTEX: onto 100 x 50 device pixels
    erec(39, u32(1, 0, RED, 0)),                # CREATEBRUSHINDIRECT slot 1, solid red
    erec(37, u32(1)),                           # SELECTOBJECT 1
    erec(37, u32(0x80000008)),                  # stock NULL_PEN
    erec(43, rectl(100, 100, 400, 400)),        # RECTANGLE: 10..40 x 10..40 px
    erec(33),                                   # SAVEDC
    erec(39, u32(2, 0, BLUE, 0)),               # slot 2 blue
    erec(37, u32(2)),
    erec(42, rectl(500, 100, 800, 400)),        # ELLIPSE: 50..80 x 10..40 px
    erec(34, i32(-1)),                          # RESTOREDC: red brush again
    erec(70, u32(4) + b"TEST"),                 # GDICOMMENT: skipped
    erec(86, rectl(0, 0, 0, 0) + u32(3) + struct.pack("<6h", 850, 100, 990, 100, 850, 400)),  # POLYGON16, red
    erec(95, u32(3, 0, 0, 0, 0) + u32(0x10000, 20, 0, GREEN, 0, 0)),  # EXTCREATEPEN geometric, 2 px, green
    erec(37, u32(3)),
    erec(87, rectl(0, 0, 0, 0) + u32(2) + struct.pack("<4h", 0, 455, 1000, 455)),  # POLYLINE16 at y 45.5 px
    erec(37, u32(0x80000004)),                  # stock BLACK_BRUSH
    erec(37, u32(0x80000008)),                  # stock NULL_PEN
    erec(59),                                   # BEGINPATH
    erec(27, i32(100, 480)),                    # MOVETOEX
    erec(88, rectl(0, 0, 0, 0) + u32(3) + struct.pack("<6h", 100, 420, 300, 420, 300, 480)),  # POLYBEZIERTO16
    erec(61),                                   # CLOSEFIGURE
    erec(60),                                   # ENDPATH
    erec(62, rectl(0, 0, 0, 0)),                # FILLPATH: a black blob at 10..30 x 43..48 px
]
# Frame 0..2646 x 0..1323 hundredths of a millimetre: 100 x 50 pixels at 96 dpi.
open(os.path.join(out, "shapes.emf"), "wb").write(emf(emf_records, (0, 0, 2646, 1323), 4))

bmi, bits = dib_2x2()
extras_emf = [
    erec(39, u32(1, 0, YELLOW, 0)),
    erec(37, u32(1)),
    # BITBLT without a source: PATCOPY of the yellow brush over everything
    erec(76, rectl(0, 0, 0, 0) + i32(0, 0, 100, 60) + u32(PATCOPY) + i32(0, 0) + b"\0" * 24 + u32(0, 0, 0, 0, 0, 0)),
    # STRETCHDIBITS: the 2 x 2 picture into (0, 0)-(20, 20); the info header at 80, bits at 120
    erec(81, rectl(0, 0, 19, 19) + i32(0, 0, 0, 0, 2, 2) + u32(80, 40, 120, 16, 0, SRCCOPY) + i32(20, 20) + bmi + bits),
    erec(39, u32(2, 0, BLUE, 0)),
    erec(37, u32(2)),
    erec(37, u32(0x80000008)),                     # NULL_PEN
    erec(47, rectl(30, 0, 70, 40) + i32(70, 20, 50, 0)),  # PIE: the upper right quarter
]
open(os.path.join(out, "extras.emf"), "wb").write(emf(extras_emf, (0, 0, 2646, 1588), 3))

def xform(m11, m12, m21, m22, dx, dy):
    return struct.pack("<6f", m11, m12, m21, m22, dx, dy)


transforms_emf = [
    erec(39, u32(1, 0, RED, 0)),
    erec(37, u32(1)),
    erec(37, u32(0x80000008)),                                    # NULL_PEN
    erec(35, xform(1, 0, 0, 1, 50, 0)),                           # SETWORLDTRANSFORM: 50 to the right
    erec(43, rectl(0, 0, 20, 20)),                                # shows at 50..70
    erec(36, xform(1, 0, 0, 1, 0, 0) + u32(1)),                   # MODIFYWORLDTRANSFORM: identity
    erec(39, u32(2, 0, BLUE, 0)),
    erec(37, u32(2)),
    # POLYPOLYGON16, alternate fill: a square with a square hole, and a third square apart
    erec(91, rectl(0, 0, 0, 0) + u32(3, 12) + u32(4, 4, 4) + struct.pack(
        "<24h", 0, 0, 40, 0, 40, 40, 0, 40, 10, 10, 30, 10, 30, 30, 10, 30, 80, 30, 95, 30, 95, 45, 80, 45)),
    erec(39, u32(3, 0, GREEN, 0)),
    erec(37, u32(3)),
    erec(17, u32(2)),                                             # SETMAPMODE MM_LOMETRIC: 0.1 mm, y up
    erec(43, rectl(0, -120, 50, -150)),                           # about 0..19 x 45..57 px
    erec(17, u32(1)),                                             # back to MM_TEXT
]
open(os.path.join(out, "transforms.emf"), "wb").write(emf(transforms_emf, (0, 0, 2646, 1588), 4))

# ---- Clipping and palettes ----
# All at 1 logical unit = 1 pixel unless said otherwise; the tests probe pixels inside
# and outside each clip.
WHITE, YELLOW_, CYAN, MAGENTA = 0xFFFFFF, 0x00FFFF, 0xFFFF00, 0xFF00FF
RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY = 1, 2, 3, 4, 5
NULL_PEN = 0x80000008
EMF_100x60 = (0, 0, 2646, 1588)


def emf_fill(l, t, r, b):
    return erec(43, rectl(l, t, r, b))  # RECTANGLE


def emf_reset_clip():
    return erec(75, u32(0, RGN_COPY))


def emf_path_rect(l, t, r, b):
    return [erec(59), erec(43, rectl(l, t, r, b)), erec(60)]  # BEGINPATH, RECTANGLE, ENDPATH


# A circle clipped to a square by a clip path: without the clip the whole circle shows.
clip_path_emf = [
    *emf_path_rect(30, 10, 70, 50),
    erec(67, u32(RGN_COPY)),                    # SELECTCLIPPATH
    erec(39, u32(1, 0, RED, 0)),
    erec(37, u32(1)),
    erec(37, u32(NULL_PEN)),
    erec(42, rectl(20, 0, 80, 60)),             # ELLIPSE: the circle round (50, 30), radius 30
]
open(os.path.join(out, "clip-path.emf"), "wb").write(emf(clip_path_emf, EMF_100x60, 2))

# Each combine mode in a row of its own: the clip is rectangle A (x 10..50), then B
# (x 30..70) is combined by the row's mode, and the whole row is filled. Once with
# region records, once with clip paths; the last rows show the reset, and the path's
# fill mode (a frame drawn twice the same way round: a hole only when alternating).
def mode_rows(combine, reset):
    records = [erec(39, u32(1, 0, BLUE, 0)), erec(37, u32(1)), erec(37, u32(NULL_PEN))]
    for row, mode in enumerate([RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY]):
        top, bottom = 12 * row, 12 * row + 10
        records += [emf_region(RGN_COPY, [(10, top, 50, bottom)])]
        records += combine(mode, (30, top, 70, bottom))
        records += [emf_fill(0, 0, 100, 72)]
    records += reset + [emf_fill(0, 60, 100, 72)]
    return records


clip_modes_region = mode_rows(lambda mode, r: [emf_region(mode, [r])], [emf_reset_clip()])
open(os.path.join(out, "clip-modes-region.emf"), "wb").write(emf(clip_modes_region, (0, 0, 2646, 1905), 2))


def frame_path(outer, inner):
    # Two rectangles as polygons, both clockwise: winding fills the inner one too.
    def ring(l, t, r, b):
        return [(l, t), (r, t), (r, b), (l, b)]
    pts = ring(*outer) + ring(*inner)
    return erec(91, rectl(0, 0, 0, 0) + u32(2, 8) + u32(4, 4) + struct.pack("<16h", *[v for p in pts for v in p]))


clip_modes_path = mode_rows(lambda mode, r: [*emf_path_rect(*r), erec(67, u32(mode))], [emf_reset_clip()])
clip_modes_path += [
    erec(39, u32(2, 0, RED, 0)), erec(37, u32(2)),
    erec(19, u32(1)),                                   # SETPOLYFILLMODE ALTERNATE
    erec(59), frame_path((0, 60, 40, 72), (10, 62, 30, 70)), erec(60), erec(67, u32(RGN_COPY)),
    emf_fill(0, 60, 100, 72),
    erec(19, u32(2)),                                   # WINDING
    erec(59), frame_path((50, 60, 90, 72), (60, 62, 80, 70)), erec(60), erec(67, u32(RGN_COPY)),
    emf_fill(0, 60, 100, 72),
]
open(os.path.join(out, "clip-modes-path.emf"), "wb").write(emf(clip_modes_path, (0, 0, 2646, 1905), 3))

# Clip rectangles in logical units through a mapping (10 logical units a pixel), an
# offset of the clip, and the clip saved and restored by relative and absolute levels.
clip_rects_emf = [
    erec(17, u32(8)),                           # SETMAPMODE anisotropic
    erec(9, i32(1000, 600)),                    # SETWINDOWEXTEX
    erec(11, i32(100, 60)),                     # SETVIEWPORTEXTEX
    erec(39, u32(1, 0, BLUE, 0)), erec(37, u32(1)), erec(37, u32(NULL_PEN)),
    erec(30, rectl(100, 100, 900, 500)),        # INTERSECTCLIPRECT: pixels 10..89 x 10..49
    erec(29, rectl(400, 200, 600, 400)),        # EXCLUDECLIPRECT: less 40..59 x 20..39
    erec(33),                                   # SAVEDC (level 1)
    erec(30, rectl(0, 0, 300, 600)),            # only x < 30 now
    erec(33),                                   # SAVEDC (level 2)
    erec(29, rectl(0, 0, 1000, 600)),           # nothing left
    erec(34, i32(-1)),                          # RESTOREDC -1: x < 30 again
    erec(39, u32(2, 0, RED, 0)), erec(37, u32(2)),
    emf_fill(0, 0, 1000, 300),                  # red at 10..29 x 10..29
    erec(34, i32(1)),                           # RESTOREDC 1: the clip before the first save
    erec(37, u32(1)),
    emf_fill(0, 300, 1000, 600),                # blue at 10..89 x 30..49 less 40..59 x 30..39
    erec(26, i32(0, -300)),                     # OFFSETCLIPRGN: 30 pixels up
    erec(39, u32(3, 0, GREEN, 0)), erec(37, u32(3)),
    emf_fill(0, 0, 1000, 100),                  # green only where the moved clip meets y < 10: 10..89 x 0..9 less 40..59
]
open(os.path.join(out, "clip-rects.emf"), "wb").write(emf(clip_rects_emf, EMF_100x60, 4))


# Windows metafiles: clip rectangles with a saved and restored clip, and a region object.
def wmf_fill(l, t, r, b):
    return wrec(0x041B, b, r, t, l)  # RECTANGLE bottom, right, top, left


clip_rects_wmf = [
    wrec(0x020C, 60, 100),                      # SETWINDOWEXT 100 x 60
    brush(BLUE), pen(5, 0, BLACK),              # objects 0 and 1
    wrec(0x012D, 0), wrec(0x012D, 1),
    wrec(0x0416, 50, 90, 10, 10),               # INTERSECTCLIPRECT bottom, right, top, left
    wrec(0x0415, 40, 60, 20, 40),               # EXCLUDECLIPRECT
    wrec(0x001E),                               # SAVEDC
    wrec(0x0416, 60, 30, 0, 0),                 # only x < 30
    brush(RED), wrec(0x012D, 2),
    wmf_fill(0, 0, 100, 60),                    # red at 10..29 x 10..49
    wrec(0x0127, -1),                           # RESTOREDC
    wrec(0x012D, 0),
    wmf_fill(0, 30, 100, 60),                   # blue at 10..89 x 30..49 less 40..59 x 30..39
]
open(os.path.join(out, "clip-rects.wmf"), "wb").write(wmf(clip_rects_wmf, 3))


# Placeable, 15 logical units a pixel: the region's coordinates go through the mapping.
clip_region_wmf = [
    wmf_region([(0, 150, [(150, 450), (900, 1200)])]),  # object 0: pixels 10..29 and 60..79 of rows 0..9
    brush(GREEN), pen(5, 0, BLACK),             # objects 1 and 2
    wrec(0x012D, 1), wrec(0x012D, 2),
    wrec(0x012C, 0),                            # SELECTCLIPREGION
    wmf_fill(0, 0, 1500, 900),
    wrec(0x0220, 450, 0),                       # OFFSETCLIPRGN y, x: 30 pixels down
    brush(RED), wrec(0x012D, 3),
    wmf_fill(0, 0, 1500, 900),
]
open(os.path.join(out, "clip-region.wmf"), "wb").write(wmf(clip_region_wmf, 4, (0, 0, 1500, 900, 1440)))


# Palettes: colours by palette index resolved when drawn (so a palette changed after a
# brush was made changes what the brush paints), palette-relative colours, the default
# palette, and a bitmap whose colour table holds palette indexes.
def pal_entries(colours):
    return b"".join(struct.pack("<4B", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 0) for c in colours)


OCHRE = 0x204080  # RGB(128, 64, 32)


def pal_dib_2x1(indexes):
    # 8 bits a pixel, two table entries holding 16-bit palette indexes; pixels 0, 1.
    header = struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 8, 0, 0, 0, 0, 2, 0)
    return header + struct.pack("<2H", *indexes), bytes([0, 1, 0, 0])


pal_info, pal_bits = pal_dib_2x1((1, 0))
palette_emf = [
    erec(49, u32(1) + struct.pack("<HH", 0x300, 4) + pal_entries([RED, GREEN, BLUE, OCHRE])),  # CREATEPALETTE
    erec(48, u32(1)),                                   # SELECTPALETTE
    erec(52),                                           # REALIZEPALETTE
    erec(39, u32(2, 0, 0x01000003, 0)), erec(37, u32(2)), erec(37, u32(NULL_PEN)),  # brush PALETTEINDEX(3)
    emf_fill(0, 0, 50, 10),                             # ochre
    erec(50, u32(1, 3, 1) + pal_entries([YELLOW_])),    # SETPALETTEENTRIES: entry 3 yellow
    emf_fill(0, 10, 50, 20),                            # yellow
    erec(39, u32(3, 0, 0x02FF0000, 0)), erec(37, u32(3)),  # PALETTERGB blue
    emf_fill(0, 20, 50, 30),
    # STRETCHDIBITS with DIB_PAL_COLORS: table entries name palette entries 1 and 0
    erec(81, rectl(60, 0, 79, 9) + i32(60, 0, 0, 0, 2, 1) + u32(80, 44, 124, 4, 1, SRCCOPY) + i32(20, 10) + pal_info + pal_bits),
    erec(51, u32(1, 8)),                                # RESIZEPALETTE to 8: new entries black
    erec(39, u32(4, 0, 0x01000006, 0)), erec(37, u32(4)),
    emf_fill(0, 30, 50, 40),                            # PALETTEINDEX(6): black
    erec(48, u32(0x8000000F)),                          # the default palette
    erec(37, u32(2)),
    emf_fill(0, 40, 50, 50),                            # PALETTEINDEX(3) of the default palette: olive
]
open(os.path.join(out, "palette.emf"), "wb").write(emf(palette_emf, EMF_100x60, 5))

pal_info_w, pal_bits_w = pal_dib_2x1((0, 6))
palette_wmf = [
    wrec(0x020C, 60, 100),
    wraw(0x00F7, struct.pack("<HH", 0x300, 4) + pal_entries([RED, GREEN, BLUE, OCHRE])),  # object 0
    wrec(0x0234, 0),                                    # SELECTPALETTE
    wrec(0x0035),                                       # REALIZEPALETTE
    brush(0x01000002), pen(5, 0, BLACK),                # objects 1 and 2
    wrec(0x012D, 1), wrec(0x012D, 2),
    wmf_fill(0, 0, 50, 10),                             # blue
    wraw(0x0037, struct.pack("<HH", 2, 1) + pal_entries([CYAN])),  # SETPALENTRIES: entry 2 cyan
    wmf_fill(0, 10, 50, 20),                            # cyan
    wrec(0x0139, 8),                                    # RESIZEPALETTE to 8
    wraw(0x0037, struct.pack("<HH", 6, 1) + pal_entries([MAGENTA])),
    brush(0x01000006), wrec(0x012D, 3),
    wmf_fill(0, 20, 50, 30),                            # magenta
    # STRETCHDIB with DIB_PAL_COLORS: table entries name palette entries 0 and 6
    wraw(0x0F43, struct.pack("<IH8h", SRCCOPY, 1, 1, 2, 0, 0, 10, 20, 0, 60) + pal_info_w + pal_bits_w),
]
open(os.path.join(out, "palette.wmf"), "wb").write(wmf(palette_wmf, 4))


# ---- Text ----
# Fonts name common faces: the machine's font matching gives them metric-compatible
# fonts, so the tests know about where each string's ink lies.

def wtext(x, y, s):
    b = s.encode("cp1252")
    return wraw(0x0521, struct.pack("<h", len(b)) + b + (b"\0" if len(b) % 2 else b"") + struct.pack("<hh", y, x))


YELLOW = 0x00FFFF
TA_CENTER, TA_BASELINE, TA_UPDATECP = 6, 24, 1
ETO_OPAQUE, ETO_CLIPPED = 2, 4

# 200 x 120 pixels: a heading at (10, 10), a centred caption on the baseline y = 70, a
# word on a yellow opaque background, a clipped word and a spaced one.
text_wmf = [
    wrec(0x020C, 120, 200),                     # SETWINDOWEXT 200 x 120
    brush(0xFFFFFF),                            # object 0, for the white page only
    wrec(0x012D, 0),
    wraw(0x061D, struct.pack("<I4h", PATCOPY, 120, 200, 0, 0)),  # PATBLT: a white page
    wrec(0x01F0, 0),                            # DELETEOBJECT: slot 0 free for the font
    wlogfont(-20, "Arial", 700),                # object 0: 20 px em, bold
    wrec(0x012D, 0),
    wrec(0x0102, 1),                            # SETBKMODE TRANSPARENT
    wraw(0x0209, colour(BLACK)),                # SETTEXTCOLOR
    wtext(10, 10, "Heading"),                   # TA_TOP | TA_LEFT
    wrec(0x012E, TA_CENTER | TA_BASELINE),      # SETTEXTALIGN
    wraw(0x0209, colour(BLUE)),
    wexttext(100, 70, "CENTRE"),
    wrec(0x012E, 0),
    wrec(0x0102, 2),                            # SETBKMODE OPAQUE
    wraw(0x0201, colour(YELLOW)),               # SETBKCOLOR
    wraw(0x0209, colour(RED)),
    wlogfont(-12, "Times New Roman"),           # object 1
    wrec(0x012D, 1),
    wtext(120, 10, "Serif"),                    # a yellow cell behind red text
    wrec(0x0102, 1),
    wraw(0x0209, colour(BLACK)),
    # ETO_CLIPPED to (10, 85)-(40, 105): the long word shows only inside
    wexttext(10, 85, "WWWWWWWW", ETO_CLIPPED, (10, 85, 40, 105)),
    # a spacing array of 20 per character, shorter than the string: the rest use the font
    wexttext(120, 85, "iiii", 0, None, [20, 20]),
]
open(os.path.join(out, "text.wmf"), "wb").write(wmf(text_wmf, 2))


# 200 x 100 pixels at 96 dpi; the window maps 2000 x 1000 logical units onto it, so
# font heights and positions are ten times the pixels.
text_emf = [
    erec(17, u32(8)),                           # SETMAPMODE anisotropic
    erec(9, i32(2000, 1000)),                   # SETWINDOWEXTEX
    erec(11, i32(200, 100)),                    # SETVIEWPORTEXTEX
    erec(18, u32(1)),                           # SETBKMODE TRANSPARENT
    erec(24, u32(BLACK)),                       # SETTEXTCOLOR
    elogfont(1, -200, "Arial", 700),
    erec(37, u32(1)),
    eexttext(100, 100, "Heading"),              # at (10, 10) px
    erec(22, u32(TA_BASELINE)),                 # SETTEXTALIGN
    elogfont(2, -160, "Arial", 400, 900),       # escapement 90 degrees
    erec(33),                                   # SAVEDC
    erec(37, u32(2)),
    erec(24, u32(BLUE)),
    eexttext(1800, 900, "Up", True),            # baseline from (180, 90) upward
    erec(34, i32(-1)),                          # RESTOREDC: the heading's font and black; TA_BASELINE stays
    eexttext(100, 500, "Ansi", False),          # EXTTEXTOUTA at (10, 50)
    erec(25, u32(YELLOW)),                      # SETBKCOLOR
    # ETO_OPAQUE: the rectangle (110, 10)-(150, 30) px yellow whatever the background mode
    eexttext(1150, 280, "O", True, ETO_OPAQUE, (1100, 100, 1500, 300)),
    # SMALLTEXTOUT with 8-bit characters and no rectangle, on the baseline y 80 px from x 10
    erec(108, i32(100, 800) + u32(5, 0x200 | 0x100, 1) + struct.pack("<ff", 1, 1) + b"small\0\0\0"),
    # POLYTEXTOUTW: "P" from (110, 60) px and "Q" from (130, 60) px
    erec(97, rectl(0, 0, 0, 0) + u32(1) + struct.pack("<ff", 1, 1) + u32(2)
         + i32(1100, 600) + u32(1, 8 + 16 + 12 + 4 + 2 * 40, 0) + rectl(0, 0, 0, 0) + u32(0)
         + i32(1300, 600) + u32(1, 8 + 16 + 12 + 4 + 2 * 40 + 4, 0) + rectl(0, 0, 0, 0) + u32(0)
         + "P".encode("utf-16-le") + b"\0\0" + "Q".encode("utf-16-le") + b"\0\0"),
    # TA_UPDATECP: from the current position (110, 90) px, "A" then "B" after it; the
    # records' own points (10, 95) px are not used
    erec(22, u32(TA_BASELINE | TA_UPDATECP)),
    erec(27, i32(1100, 900)),                   # MOVETOEX
    eexttext(100, 950, "A"),
    eexttext(100, 950, "B"),
]
open(os.path.join(out, "text.emf"), "wb").write(emf(text_emf, (0, 0, 5292, 2646), 3))

# Right-to-left text, 300 x 240 pixels, the window ten logical units a pixel: Hebrew
# beside Latin in DejaVu Sans (which has Hebrew and Arabic), the same with a spacing
# array in reading order, Arabic in Arial (whose metric-compatible font has none, so it
# comes from a fallback face), and a right-to-left paragraph.
ETO_RTLREADING = 0x80
bidi_emf = [
    erec(17, u32(8)),                           # SETMAPMODE anisotropic
    erec(9, i32(3000, 2400)),                   # SETWINDOWEXTEX
    erec(11, i32(300, 240)),                    # SETVIEWPORTEXTEX
    erec(18, u32(1)),                           # SETBKMODE TRANSPARENT
    erec(24, u32(BLACK)),
    erec(22, u32(TA_BASELINE)),
    elogfont(1, -400, "DejaVu Sans"),           # a 40 px em
    erec(37, u32(1)),
    eexttext(100, 440, "\u05d0\u05d1\u05d2 abc"),   # alef bet gimel, baseline (10, 44) px
    # advances in reading order: alef 40, bet 36, gimel 32, space 20, a 30, b 34, c 38 px
    eexttext(100, 1040, "\u05d0\u05d1\u05d2 abc", dx=[400, 360, 320, 200, 300, 340, 380]),
    eexttext(100, 2240, "abc \u05d0\u05d1\u05d2", True, ETO_RTLREADING),
    elogfont(2, -400, "Arial"),
    erec(37, u32(2)),
    eexttext(100, 1640, "\u0628\u0628\u0628"),       # beh three times: one joined word
]
open(os.path.join(out, "text-bidi.emf"), "wb").write(emf(bidi_emf, (0, 0, 7938, 6350), 3))

# ---- Fuzzing seeds: damaged copies ----
w = bytearray(open(os.path.join(out, "shapes.wmf"), "rb").read())
w[22 + 18] = 0xFF  # first record's size far beyond the data
open(os.path.join(out, "fuzz", "wmf-record-too-long.wmf"), "wb").write(bytes(w))
e = bytearray(open(os.path.join(out, "shapes.emf"), "rb").read())
e[108 + 4:108 + 8] = struct.pack("<I", 6)  # a record shorter than its own header
open(os.path.join(out, "fuzz", "emf-record-too-short.emf"), "wb").write(bytes(e))

# Seeds with the clipping and palette records at their limits: a region of many
# rectangles out of order, clips far outside the picture, saves without restores, and a
# palette resized to a billion entries.
import random
rng = random.Random(7)
rects = [(rng.randrange(-5000, 5000), rng.randrange(-5000, 5000)) for _ in range(600)]
hostile_emf = [
    emf_region(RGN_COPY, [(x, y, x + 3, y + 2) for x, y in rects]),
    erec(30, rectl(-2000000000, -2000000000, 2000000000, 2000000000)),
    erec(29, rectl(1000000, 1000000, 1000010, 1000010)),
    erec(26, i32(0x7FFFFFFF, -0x80000000)),
    *[erec(33) for _ in range(40)],
    erec(49, u32(1) + struct.pack("<HH", 0x300, 2) + pal_entries([RED, BLUE])),
    erec(51, u32(1, 1000000000)),
    erec(50, u32(1, 999999990, 1) + pal_entries([GREEN])),
    erec(48, u32(1)),
    erec(39, u32(2, 0, 0x0100FFFF, 0)), erec(37, u32(2)),
    *emf_path_rect(-100000, -100000, 100000, 100000), erec(67, u32(RGN_XOR)),
    emf_fill(0, 0, 100, 60),
]
open(os.path.join(out, "fuzz", "clip-palette-limits.emf"), "wb").write(emf(hostile_emf, EMF_100x60, 3))
hostile_wmf = [
    wmf_region([(y, y + 1, [(x, x + 2), (x + 5, x + 9)]) for x, y in rects[:200]]),
    wrec(0x012C, 0),
    wrec(0x0416, 32767, 32767, -32768, -32768),
    wrec(0x0220, 32767, -32768),
    *[wrec(0x001E) for _ in range(40)],
    wraw(0x00F7, struct.pack("<HH", 0x300, 2) + pal_entries([RED, BLUE])),
    wrec(0x0234, 1),
    wrec(0x0139, -1),
    wraw(0x0037, struct.pack("<HH", 65000, 1) + pal_entries([GREEN])),
    wmf_fill(0, 0, 100, 60),
]
open(os.path.join(out, "fuzz", "clip-palette-limits.wmf"), "wb").write(wmf(hostile_wmf, 3))


# Text seeds: a font a million units high, a string longer than its record, a spacing
# array cut short, nonsense escapement, a clip rectangle far off.
seed_wmf = [
    wrec(0x020C, 100, 100),
    wraw(0x02FB, struct.pack("<5h8B", -32768, 32767, 12345, -7, 5000, 1, 1, 1, 204, 0, 0, 0, 0) + b"Arial".ljust(32, b"\0")),
    wrec(0x012D, 0),
    wtext(0, 50, "Huge"),
    wraw(0x0521, struct.pack("<h", 30000) + b"short!"),
    wexttext(5, 5, "spacing cut", ETO_CLIPPED | ETO_OPAQUE, (-32768, -32768, 32767, 32767), [1]),
    wrec(0x012E, 7),
    wtext(-30000, 30000, "\xe9\u20ac\u2122"),
]
open(os.path.join(out, "fuzz", "wmf-text-hostile.wmf"), "wb").write(wmf(seed_wmf, 1))
seed_emf = [
    elogfont(1, -1000000, "Courier New", 900, 123456789),
    erec(37, u32(1)),
    eexttext(0, 0, "Big", True, 0x2004, (0, 0, 10, 10), [5, 5, 5, 5, 5, 5]),
    erec(84, rectl(0, 0, 0, 0) + u32(1) + struct.pack("<ff", 1, 1) + i32(0, 0) + u32(1000000, 76, 0) + rectl(0, 0, 0, 0) + u32(0) + b"A\0B\0"),
    erec(108, i32(10, 10) + u32(3, 0x200 | 0x100, 1) + struct.pack("<ff", 1, 1) + b"abc\0"),
    erec(97, rectl(0, 0, 0, 0) + u32(1) + struct.pack("<ff", 1, 1) + u32(2) + i32(5, 5) + u32(2, 200, 0x100, 0)),
]
open(os.path.join(out, "fuzz", "emf-text-hostile.emf"), "wb").write(emf(seed_emf, (0, 0, 2646, 1323), 2))


# Seeds of the shapes that cost most for their size (hostile_metafiles.py; the metafile
# benchmark writes them at full size): runs of clip rectangles, holes between pixels,
# text piled on one spot, polygons of many points, a clip of many runs saved and moved
# again and again, bitmaps combined over the whole picture, ellipses piled into a path and
# a region object selected again and again.
import hostile_metafiles as hostile

seeds = {
    "clip-excludes.emf": hostile.clip_excludes_emf(2000, 200),
    "clip-excludes.wmf": hostile.clip_excludes_wmf(2000, 200),
    "clip-excludes-between-pixels.emf": hostile.clip_excludes_between_pixels_emf(500, 200),
    "text-pile.emf": hostile.text_pile_emf(4, 400, 150, 300),
    "text-pile.wmf": hostile.text_pile_wmf(4, 400, 150, 300),
    "polygon-ring.emf": hostile.polygon_emf(4000, 400, spiky=False),
    "polygon-star.emf": hostile.polygon_emf(4000, 400, spiky=True),
    "clip-runs-saved.emf": hostile.clip_runs_saved_emf(2000, 200, 3, 400),
    "dib-and.emf": hostile.dib_combined_emf(3, 400),
    "ellipses-in-path.emf": hostile.ellipses_in_path_emf(200, 400),
    "region-selected.wmf": hostile.region_selected_wmf(100, 8, 200, 400),
}
for name, data in seeds.items():
    open(os.path.join(out, "fuzz", name), "wb").write(data)
