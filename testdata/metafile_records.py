# Writers of metafile records and files, shared by the fixture script and the metafile
# benchmark: Windows metafile records (16-bit words) with the optional placeable header,
# and enhanced metafile records (32-bit) with a header whose reference device has 96
# pixels per inch, so device units are picture pixels.
import struct


def wrec(function, *words, raw=b""):
    params = struct.pack("<%dh" % len(words), *words) + raw
    assert len(params) % 2 == 0
    return struct.pack("<IH", 3 + len(params) // 2, function) + params


def colour(c):
    return struct.pack("<I", c)


def wmf(records, objects, placeable=None):
    body = b"".join(records) + wrec(0x0000)
    largest = max(len(r) // 2 for r in records)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, objects, largest, 0)
    data = header + body
    if placeable:
        left, top, right, bottom, inch = placeable
        words = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, left, top, right, bottom, inch, 0)
        check = 0
        for (w,) in struct.iter_unpack("<H", words):
            check ^= w
        data = words + struct.pack("<H", check) + data
    return data


def brush(c, style=0):
    return wrec(0x02FC, style, raw=colour(c) + struct.pack("<H", 0))


def pen(style, width, c):
    return wrec(0x02FA, style, width, 0, raw=colour(c))


def wraw(function, params):
    assert len(params) % 2 == 0
    return struct.pack("<IH", 3 + len(params) // 2, function) + params


# A region object (META_CREATEREGION): scans of (top, bottom, [(left, right), ...]).
def wmf_region(scans):
    body = b""
    for top, bottom, runs in scans:
        xs = [v for r in runs for v in r]
        body += struct.pack("<Hhh%dhH" % len(xs), len(xs), top, bottom, *xs, len(xs))
    size = min(22 + len(body), 0x7FFF)  # a 16-bit field that readers pass over
    params = struct.pack("<hhIhhh4h", 0, 6, 0, size, len(scans), 0, 0, 0, 0, 0) + body
    return wraw(0x06FF, params)


def erec(rtype, payload=b""):
    assert len(payload) % 4 == 0
    return struct.pack("<II", rtype, 8 + len(payload)) + payload


def i32(*v):
    return struct.pack("<%di" % len(v), *v)


def u32(*v):
    return struct.pack("<%dI" % len(v), *v)


def emf(records, frame, handles):
    body = b"".join(records) + erec(14, u32(0, 16, 20))  # EMR_EOF: no palette
    header_size = 108
    total = header_size + len(body)
    header = u32(1, header_size)
    header += i32(0, 0, 99, 49)                    # bounds in device pixels
    header += i32(*frame)                          # frame in 0.01 mm
    header += u32(0x464D4520, 0x10000, total, len(records) + 2)
    header += struct.pack("<HH", handles, 0)
    header += u32(0, 0, 0)                         # no description, no palette
    header += i32(960, 960, 254, 254)              # reference device: 96 pixels per inch
    header += u32(0, 0, 0)                         # cbPixelFormat, offPixelFormat, bOpenGL
    header += i32(254000, 254000)                  # size in micrometres
    assert len(header) == header_size
    return header + body


def rectl(l, t, r, b):
    return i32(l, t, r, b)


def emf_region(mode, rects):
    data = u32(32, 1, len(rects), 16 * len(rects)) + rectl(0, 0, 0, 0) + b"".join(rectl(*r) for r in rects)
    return erec(75, u32(len(data), mode) + data)  # EXTSELECTCLIPRGN


# Text: a font and an ExtTextOut of each kind (strings in the font's code page for Windows
# metafiles, UTF-16 or the code page for enhanced ones; dx: the spacing array).
def wlogfont(height, face, weight=400, escapement=0, italic=0, underline=0, charset=0):
    name = face.encode("latin-1")[:31].ljust(32, b"\0")
    return wraw(0x02FB, struct.pack("<5h8B", height, 0, escapement, escapement, weight,
                                    italic, underline, 0, charset, 0, 0, 0, 0) + name)


def wexttext(x, y, s, options=0, rect=None, dx=None):
    b = s.encode("cp1252")
    params = struct.pack("<hhhH", y, x, len(b), options)
    if rect:
        params += struct.pack("<4h", *rect)
    params += b + (b"\0" if len(b) % 2 else b"")
    if dx:
        params += struct.pack("<%dh" % len(dx), *dx)
    return wraw(0x0A32, params)


def elogfont(slot, height, face, weight=400, escapement=0):
    name = face.encode("utf-16-le")[:62].ljust(64, b"\0")
    return erec(82, u32(slot) + i32(height, 0, escapement, escapement, weight) + bytes([0, 0, 0, 0, 0, 0, 0, 0]) + name)


def eexttext(x, y, s, wide=True, options=0, rect=(0, 0, 0, 0), dx=None):
    data = s.encode("utf-16-le" if wide else "cp1252")
    data += b"\0" * (-len(data) % 4)
    dx = dx if dx is not None else []
    off_string = 8 + 16 + 12 + 40
    off_dx = off_string + len(data) if dx else 0
    payload = rectl(0, 0, 0, 0) + u32(1) + struct.pack("<ff", 1, 1)
    payload += i32(x, y) + u32(len(s), off_string, options) + rectl(*rect) + u32(off_dx)
    payload += data + i32(*dx)
    return erec(84 if wide else 83, payload)
