#!/usr/bin/python3
# Draws the configuration program's own artwork with Pillow: the tool-bar and list images
# (one strip of 16-pixel squares and the same at 32 pixels), the monitor that frames the
# preview, and the window icon. Every image is drawn eight times larger and reduced, so
# edges come out smooth. The PNG files beside this script are its output and are
# committed; run it again only to change them.
import os
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
S = 8  # drawing units per pixel of the 16-pixel image

OUTLINE = (60, 64, 72, 255)
FOLDER = (240, 190, 80, 255)
FOLDER_DARK = (196, 140, 40, 255)
FOLDER_GREY = (178, 178, 178, 255)
FOLDER_GREY_DARK = (128, 128, 128, 255)
SKY = (110, 170, 230, 255)
HILL = (90, 170, 80, 255)
SUN = (250, 205, 60, 255)
GREEN = (46, 150, 60, 255)
RED = (210, 50, 50, 255)
BLUE = (50, 110, 210, 255)
STAR = (248, 196, 40, 255)
STAR_DARK = (190, 130, 20, 255)
SCREEN = (40, 44, 52, 255)
WHITE = (255, 255, 255, 255)


def u(v):
    return v * S


def uw(v):
    # Line widths are whole pixels of the large drawing.
    return max(1, round(v * S))


def box(x0, y0, x1, y1):
    return [u(x0), u(y0), u(x1), u(y1)]


def new():
    return Image.new("RGBA", (u(16), u(16)), (0, 0, 0, 0))


def folder(d, x0=1, y0=3, x1=15, y1=14, face=FOLDER, dark=FOLDER_DARK):
    d.rounded_rectangle(box(x0, y0, x0 + 6, y0 + 3), radius=u(1), fill=dark, outline=OUTLINE, width=uw(0.6))
    d.rounded_rectangle(box(x0, y0 + 1.5, x1, y1), radius=u(1), fill=face, outline=OUTLINE, width=uw(0.6))


def picture(d, x0=1, y0=2, x1=15, y1=14):
    d.rounded_rectangle(box(x0, y0, x1, y1), radius=u(0.8), fill=WHITE, outline=OUTLINE, width=uw(0.6))
    ix0, iy0, ix1, iy1 = x0 + 1.2, y0 + 1.2, x1 - 1.2, y1 - 1.2
    d.rectangle(box(ix0, iy0, ix1, iy1), fill=SKY)
    w, h = ix1 - ix0, iy1 - iy0
    d.polygon([(u(ix0), u(iy1)), (u(ix0), u(iy0 + h * 0.65)), (u(ix0 + w * 0.35), u(iy0 + h * 0.35)),
               (u(ix0 + w * 0.7), u(iy0 + h * 0.7)), (u(ix1), u(iy0 + h * 0.5)), (u(ix1), u(iy1))], fill=HILL)
    r = min(w, h) * 0.16
    cx, cy = ix0 + w * 0.75, iy0 + h * 0.28
    d.ellipse(box(cx - r, cy - r, cx + r, cy + r), fill=SUN)


def badge_circle(d, cx, cy, colour, r=3.4):
    d.ellipse(box(cx - r, cy - r, cx + r, cy + r), fill=colour, outline=WHITE, width=uw(0.7))


def plus(d, cx=11.5, cy=11.5):
    badge_circle(d, cx, cy, GREEN)
    d.rectangle(box(cx - 2, cy - 0.55, cx + 2, cy + 0.55), fill=WHITE)
    d.rectangle(box(cx - 0.55, cy - 2, cx + 0.55, cy + 2), fill=WHITE)


def minus(d, cx=11.5, cy=11.5):
    badge_circle(d, cx, cy, RED)
    d.rectangle(box(cx - 2, cy - 0.6, cx + 2, cy + 0.6), fill=WHITE)


def pencil(d, x=6, y=14):
    # A pencil lying from the lower left to the upper right.
    length, width = 9.5, 2.4
    import math
    a = math.radians(-45)
    dx, dy = math.cos(a), math.sin(a)
    nx, ny = -dy, dx

    def p(t, s):
        return (u(x + dx * t + nx * s), u(y + dy * t + ny * s))

    d.polygon([p(2.2, -width / 2), p(length, -width / 2), p(length, width / 2), p(2.2, width / 2)],
              fill=(235, 150, 50, 255), outline=OUTLINE)
    d.polygon([p(length, -width / 2), p(length + 1.3, -width / 2), p(length + 1.3, width / 2), p(length, width / 2)],
              fill=(230, 110, 120, 255), outline=OUTLINE)
    d.polygon([p(0, 0), p(2.2, -width / 2), p(2.2, width / 2)], fill=(245, 220, 170, 255), outline=OUTLINE)
    d.polygon([p(0, 0), p(0.8, -0.45), p(0.8, 0.45)], fill=OUTLINE)


def arrow(d, cx=11.5, cy=11.5):
    badge_circle(d, cx, cy, BLUE)
    d.rectangle(box(cx - 2.2, cy - 0.55, cx + 0.6, cy + 0.55), fill=WHITE)
    d.polygon([(u(cx + 0.2), u(cy - 1.8)), (u(cx + 2.4), u(cy)), (u(cx + 0.2), u(cy + 1.8))], fill=WHITE)


def star(d, cx=8, cy=8, r=7, fill=STAR, outline=STAR_DARK):
    import math
    points = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = math.radians(-90 + i * 36)
        points.append((u(cx + rr * math.cos(a)), u(cy + rr * math.sin(a))))
    d.polygon(points, fill=fill, outline=outline, width=uw(0.6))


def monitor(d):
    d.rounded_rectangle(box(0.5, 1, 15.5, 12), radius=u(1), fill=(90, 96, 108, 255), outline=OUTLINE, width=uw(0.5))
    d.rectangle(box(1.8, 2.3, 14.2, 10.7), fill=SCREEN)
    d.rectangle(box(6, 12, 10, 13.6), fill=(120, 126, 138, 255))
    d.rounded_rectangle(box(4, 13.4, 12, 15), radius=u(0.6), fill=(90, 96, 108, 255), outline=OUTLINE, width=uw(0.4))
    return (1.8, 2.3, 14.2, 10.7)


def scene(d, x0, y0, x1, y1):
    d.rectangle(box(x0, y0, x1, y1), fill=SKY)
    w, h = x1 - x0, y1 - y0
    d.polygon([(u(x0), u(y1)), (u(x0), u(y0 + h * 0.6)), (u(x0 + w * 0.4), u(y0 + h * 0.3)),
               (u(x1), u(y0 + h * 0.7)), (u(x1), u(y1))], fill=HILL)


def double_arrow_h(d, x0, x1, y):
    d.line([u(x0 + 0.8), u(y), u(x1 - 0.8), u(y)], fill=WHITE, width=uw(0.6))
    d.polygon([(u(x0), u(y)), (u(x0 + 1.4), u(y - 1)), (u(x0 + 1.4), u(y + 1))], fill=WHITE)
    d.polygon([(u(x1), u(y)), (u(x1 - 1.4), u(y - 1)), (u(x1 - 1.4), u(y + 1))], fill=WHITE)


def gear(d):
    import math
    cx, cy = 8, 8
    teeth = []
    for i in range(16):
        r = 7 if i % 2 == 0 else 5.4
        for k in (-0.5, 0.5):
            a = math.radians((i + k) * 360 / 16)
            teeth.append((u(cx + r * math.cos(a)), u(cy + r * math.sin(a))))
    d.polygon(teeth, fill=(150, 158, 172, 255), outline=OUTLINE, width=uw(0.5))
    d.ellipse(box(cx - 2.3, cy - 2.3, cx + 2.3, cy + 2.3), fill=WHITE, outline=OUTLINE, width=uw(0.5))


def icons():
    out = []

    def add(draw):
        im = new()
        draw(ImageDraw.Draw(im))
        out.append(im)

    add(lambda d: (folder(d, y1=13), plus(d)))                    # 0 add group
    add(lambda d: (folder(d, y1=13), minus(d)))                   # 1 remove group
    add(lambda d: (folder(d, y1=13), pencil(d, 5.5, 15)))         # 2 rename group
    add(lambda d: (picture(d, 0.5, 1, 13, 12), plus(d)))          # 3 add pictures
    add(lambda d: (picture(d, 0.5, 1, 13, 12), minus(d)))         # 4 remove pictures
    add(lambda d: (picture(d, 0.5, 1, 13, 12), pencil(d, 5.5, 15)))  # 5 rename picture
    add(lambda d: (picture(d, 0.5, 1, 13, 12), arrow(d)))         # 6 move pictures

    def centre(d):
        x0, y0, x1, y1 = monitor(d)
        scene(d, 5.5, 4.5, 10.5, 8.5)
    add(centre)                                                    # 7 centre

    def tile(d):
        x0, y0, x1, y1 = monitor(d)
        cw, ch = (x1 - x0) / 3, (y1 - y0) / 2
        for i in range(3):
            for j in range(2):
                scene(d, x0 + i * cw + 0.25, y0 + j * ch + 0.25, x0 + (i + 1) * cw - 0.25, y0 + (j + 1) * ch - 0.25)
    add(tile)                                                      # 8 tile

    def stretch(d):
        x0, y0, x1, y1 = monitor(d)
        scene(d, x0, y0, x1, y1)
        double_arrow_h(d, x0 + 0.6, x1 - 0.6, (y0 + y1) / 2 - 1.2)
    add(stretch)                                                   # 9 stretch

    def toggle_favourite(d):
        star(d, 8, 8.5, 7.2, fill=STAR)
        d.polygon([(u(8), u(1.3)), (u(8), u(12.2)), (u(3.8), u(15)), (u(5.2), u(10.6)), (u(1.2), u(6.2)),
                   (u(6.3), u(6.1))], fill=(255, 240, 190, 255))
        star(d, 8, 8.5, 7.2, fill=None)
    add(toggle_favourite)                                          # 10 toggle favourite

    def favourites_window(d):
        d.rounded_rectangle(box(0.8, 1.5, 15.2, 14.5), radius=u(1), fill=WHITE, outline=OUTLINE, width=uw(0.6))
        d.rectangle(box(0.8, 1.5, 15.2, 4), fill=BLUE, outline=OUTLINE, width=uw(0.6))
        for k in range(3):
            y = 6.2 + k * 2.8
            star(d, 3.5, y, 1.4)
            d.rectangle(box(6, y - 0.5, 13.5, y + 0.5), fill=(150, 158, 172, 255))
    add(favourites_window)                                         # 11 favourites window
    add(gear)                                                      # 12 settings
    add(lambda d: folder(d, 1, 2.5, 15, 14))                       # 13 enabled group
    add(lambda d: folder(d, 1, 2.5, 15, 14, FOLDER_GREY, FOLDER_GREY_DARK))  # 14 disabled group
    add(lambda d: (picture(d, 0.5, 1.5, 13.5, 12.5), star(d, 11.5, 11.5, 4.3)))  # 15 favourite picture
    add(lambda d: picture(d, 1, 2, 15, 14))                        # 16 picture

    def ratio(d):
        x0, y0, x1, y1 = monitor(d)
        scene(d, x0 + 2.5, y0, x1 - 2.5, y1)
        d.line([u(x0 + 2.5), u(y0), u(x0 + 2.5), u(y1)], fill=WHITE, width=uw(0.4))
        d.line([u(x1 - 2.5), u(y0), u(x1 - 2.5), u(y1)], fill=WHITE, width=uw(0.4))
    add(ratio)                                                     # 17 stretch keeping the ratio

    def sharpen(d):
        # A crisp black-and-white edge with a pointed marker.
        d.rounded_rectangle(box(1, 1, 15, 15), radius=u(1.2), fill=WHITE, outline=OUTLINE, width=uw(0.6))
        d.polygon([(u(1.6), u(14.4)), (u(8), u(3)), (u(14.4), u(14.4))], fill=(40, 44, 52, 255))
        d.polygon([(u(5.3), u(14.4)), (u(8), u(9.2)), (u(10.7), u(14.4))], fill=(250, 250, 250, 255))
    add(sharpen)                                                   # 18 sharpen

    def grey(d):
        d.rounded_rectangle(box(1, 1, 15, 15), radius=u(1.2), fill=WHITE, outline=OUTLINE, width=uw(0.6))
        for i in range(6):
            v = 30 + i * 42
            d.rectangle(box(1.8 + i * 2.07, 1.8, 1.8 + (i + 1) * 2.07, 14.2), fill=(v, v, v, 255))
    add(grey)                                                      # 19 grey scale

    def soften(d):
        # A soft, blurred disc: rings fading outwards.
        d.rounded_rectangle(box(1, 1, 15, 15), radius=u(1.2), fill=WHITE, outline=OUTLINE, width=uw(0.6))
        for i, r in enumerate([6.2, 5.4, 4.6, 3.8, 3.0]):
            shade = 215 - i * 30
            d.ellipse(box(8 - r, 8 - r, 8 + r, 8 + r), fill=(shade, shade + 10 if shade < 245 else 255, 255, 255))
    add(soften)                                                    # 20 soften
    return out


def strip(images, size):
    sheet = Image.new("RGBA", (size * len(images), size), (0, 0, 0, 0))
    for i, im in enumerate(images):
        sheet.paste(im.resize((size, size), Image.LANCZOS), (i * size, 0))
    return sheet


def frame(scale):
    # The monitor around the preview: a 114 x 86 screen with a 13-pixel bezel, and a stand.
    W, H = 140, 132
    k = 4 * scale
    im = Image.new("RGBA", (W * k, H * k), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([0, 0, W * k - 1, 112 * k - 1], radius=8 * k, fill=(84, 90, 102, 255),
                        outline=(52, 56, 64, 255), width=2 * k)
    d.rounded_rectangle([3 * k, 3 * k, (W - 3) * k, 109 * k], radius=6 * k, fill=(100, 106, 118, 255))
    d.rectangle([12 * k, 12 * k, 128 * k - 1, 100 * k - 1], fill=(30, 32, 36, 255))
    d.ellipse([68 * k, 104 * k, 72 * k, 108 * k], fill=(120, 220, 120, 255))
    d.polygon([(58 * k, 112 * k), (82 * k, 112 * k), (86 * k, 124 * k), (54 * k, 124 * k)], fill=(110, 116, 128, 255))
    d.rounded_rectangle([36 * k, 123 * k, 104 * k, 131 * k], radius=3 * k, fill=(84, 90, 102, 255),
                        outline=(52, 56, 64, 255), width=k)
    return im.resize((W * scale, H * scale), Image.LANCZOS)


def window_icon(size):
    im = new()
    d = ImageDraw.Draw(im)
    x0, y0, x1, y1 = monitor(d)
    scene(d, x0, y0, x1, y1)
    d.ellipse(box(10, 3.4, 12.4, 5.8), fill=SUN)
    return im.resize((size, size), Image.LANCZOS)


def main():
    images = icons()
    strip(images, 16).save(os.path.join(HERE, "images.png"))
    strip(images, 32).save(os.path.join(HERE, "images@2x.png"))
    frame(1).save(os.path.join(HERE, "preview-frame.png"))
    frame(2).save(os.path.join(HERE, "preview-frame@2x.png"))
    window_icon(64).save(os.path.join(HERE, "parlune.png"))


if __name__ == "__main__":
    main()
