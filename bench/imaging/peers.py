#!/usr/bin/env python3
"""The peers of bench_imaging, on the same photograph and the same steps, one thread each:
Pillow inside this process, ImageMagick as `convert -limit thread 1`. Prints one line per
step: "<peer> <step> <seconds>", the best of several runs."""
import os
import subprocess
import sys
import time

from PIL import Image, ImageFilter

TARGET = (1920, 1080)
RUNS = 5
SHARPEN = [0, -1, 0, -1, 5, -1, 0, -1, 0]
SOFTEN = [1, 2, 1, 2, 4, 2, 1, 2, 1]


def best(step, runs=RUNS):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        step()
        times.append(time.perf_counter() - start)
    return min(times)


def pillow(photo):
    def decode():
        with Image.open(photo) as im:
            im.load()

    print("pillow jpeg.decode", best(decode, 3))
    with Image.open(photo) as im:
        im.load()
        picture = im.convert("RGB")
    print("pillow sharpen", best(lambda: picture.filter(ImageFilter.Kernel((3, 3), SHARPEN, scale=1))))
    print("pillow soften", best(lambda: picture.filter(ImageFilter.Kernel((3, 3), SOFTEN, scale=16))))
    print("pillow grey", best(lambda: picture.convert("L")))
    # Pillow's own kernels: bilinear is the triangle, LANCZOS the three-lobed Lanczos,
    # BOX an area average like the halftone stretch.
    for name, method in (("triangle", Image.BILINEAR), ("lanczos3", Image.LANCZOS), ("halftone", Image.BOX)):
        print("pillow resample." + name, best(lambda: picture.resize(TARGET, method)))
    sys.stdout.flush()


def imagemagick(photo, work):
    cache = os.path.join(work, "photo.mpc")
    subprocess.run(["convert", photo, cache], check=True)

    def run(*operation):
        command = ["convert", "-limit", "thread", "1", cache, *operation, "null:"]
        return best(lambda: subprocess.run(command, check=True), 3)

    # The peer's start and the read of its pixel cache are taken off every step.
    baseline = run()
    geometry = "%dx%d!" % TARGET

    def step(name, *operation):
        print("imagemagick " + name, max(run(*operation) - baseline, 1e-6))

    step("sharpen", "-morphology", "Convolve", "3x3:" + ",".join(map(str, SHARPEN)))
    step("soften", "-morphology", "Convolve", "3x3:" + ",".join(str(v / 16) for v in SOFTEN))
    step("grey", "-colorspace", "Gray")
    # Quadratic is the 1.5-wide bell, Spline the cubic B-spline.
    for name, filt in (("triangle", "Triangle"), ("hermite", "Hermite"), ("bell", "Quadratic"),
                       ("bspline", "Spline"), ("lanczos3", "Lanczos"), ("mitchell", "Mitchell")):
        step("resample." + name, "-filter", filt, "-resize", geometry)
    step("resample.halftone", "-scale", geometry)


if __name__ == "__main__":
    photo, work = sys.argv[1], sys.argv[2]
    pillow(photo)
    imagemagick(photo, work)
