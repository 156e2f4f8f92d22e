#!/usr/bin/python3
# Paints the demo pictures of the screenshot: a few landscapes in a folder per group,
# drawn here (gradients, layered hills, a sun or moon, water), the same every run.
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

W, H = 1600, 1200


def gradient(top, bottom):
    im = Image.new("RGB", (W, H))
    d = ImageDraw.Draw(im)
    for y in range(H):
        t = y / (H - 1)
        d.line([(0, y), (W, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    return im


def ridge(d, rng, base, amplitude, colour, roughness=6):
    points = [(0, H)]
    phase = [rng.uniform(0, math.tau) for _ in range(roughness)]
    for x in range(0, W + 8, 8):
        y = base
        for k in range(roughness):
            y += amplitude / (k + 1) * math.sin(x / W * math.tau * (k + 1) * 0.7 + phase[k])
        points.append((x, y))
    points.append((W, H))
    d.polygon(points, fill=colour)


def scene(sky_top, sky_bottom, sun, sun_colour, ridges, water=None, seed=1):
    rng = random.Random(seed)
    im = gradient(sky_top, sky_bottom)
    glow = Image.new("RGB", (W, H), (0, 0, 0))
    g = ImageDraw.Draw(glow)
    if sun:
        x, y, r = sun
        g.ellipse([x - r * 3, y - r * 3, x + r * 3, y + r * 3], fill=tuple(c // 3 for c in sun_colour))
        glow = glow.filter(ImageFilter.GaussianBlur(r))
        im = Image.eval(Image.merge("RGB", [Image.eval(a, lambda v: v) for a in im.split()]), lambda v: v)
        im = Image.blend(im, Image.composite(glow, im, glow.convert("L")), 0.5)
        d = ImageDraw.Draw(im)
        d.ellipse([x - r, y - r, x + r, y + r], fill=sun_colour)
    d = ImageDraw.Draw(im)
    for base, amplitude, colour in ridges:
        ridge(d, rng, base, amplitude, colour)
    if water:
        top, colour = water
        d.rectangle([0, top, W, H], fill=colour)
        for i in range(60):
            y = rng.uniform(top + 10, H)
            x = rng.uniform(0, W)
            length = rng.uniform(40, 200)
            shade = tuple(min(255, c + 40) for c in colour)
            d.line([(x, y), (x + length, y)], fill=shade, width=3)
    return im


PICTURES = {
    "Seaside": [
        ("Sunset over the bay", dict(sky_top=(40, 30, 90), sky_bottom=(250, 150, 90), sun=(1050, 700, 90),
                                     sun_colour=(255, 220, 140), ridges=[(760, 40, (60, 40, 70))],
                                     water=(780, (70, 60, 110)), seed=3)),
        ("Harbour at noon", dict(sky_top=(70, 140, 220), sky_bottom=(190, 225, 250), sun=(300, 220, 70),
                                 sun_colour=(255, 250, 220), ridges=[(700, 60, (90, 130, 100))],
                                 water=(760, (40, 110, 170)), seed=5)),
        ("Lighthouse", dict(sky_top=(20, 40, 80), sky_bottom=(90, 140, 190), sun=(1250, 260, 50),
                            sun_colour=(240, 240, 220), ridges=[(820, 30, (40, 50, 60))],
                            water=(840, (30, 60, 100)), seed=7)),
    ],
    "Mountains": [
        ("Alpine lake", dict(sky_top=(60, 120, 200), sky_bottom=(200, 220, 240), sun=(1200, 250, 60),
                             sun_colour=(255, 245, 210), ridges=[(450, 160, (150, 160, 190)), (620, 120, (80, 110, 90))],
                             water=(820, (60, 120, 150)), seed=11)),
        ("Snow peaks", dict(sky_top=(30, 70, 150), sky_bottom=(170, 200, 235), sun=None, sun_colour=None,
                            ridges=[(420, 220, (235, 240, 250)), (650, 140, (110, 120, 140)), (900, 80, (50, 70, 60))],
                            seed=13)),
        ("Valley mist", dict(sky_top=(150, 150, 170), sky_bottom=(230, 220, 210), sun=(400, 350, 80),
                             sun_colour=(255, 235, 200), ridges=[(500, 120, (150, 150, 165)), (700, 100, (120, 125, 140)),
                                                                (900, 70, (90, 95, 110))], seed=17)),
        ("Red rocks", dict(sky_top=(90, 150, 220), sky_bottom=(240, 210, 170), sun=(1300, 300, 70),
                           sun_colour=(255, 240, 200), ridges=[(600, 150, (180, 90, 50)), (850, 90, (130, 60, 40))],
                           seed=19)),
    ],
    "Night skies": [
        ("Full moon", dict(sky_top=(5, 10, 30), sky_bottom=(30, 50, 90), sun=(1100, 300, 80),
                           sun_colour=(240, 240, 225), ridges=[(850, 60, (10, 15, 25))], seed=23)),
        ("Northern lights", dict(sky_top=(5, 20, 30), sky_bottom=(40, 160, 120), sun=None, sun_colour=None,
                                 ridges=[(800, 90, (10, 25, 30)), (950, 50, (5, 15, 20))], seed=29)),
    ],
}


def main():
    out = sys.argv[1]
    for group, pictures in PICTURES.items():
        folder = os.path.join(out, group)
        os.makedirs(folder, exist_ok=True)
        for name, spec in pictures:
            scene(**spec).save(os.path.join(folder, name + ".jpg"), quality=88)


if __name__ == "__main__":
    main()
