# Makes the seed corpus of the converter's fuzz target in fuzz/ beside this script: a
# five-byte header (extension index, effect set, options or filter, two sizes; see
# convert/picturebox/tests/ConverterFuzz.cpp) before a fixture of each format, so that
# every reader and both of the converter's roads are reached from the first run.
# Run from anywhere with python3; the seeds are committed.
import os

here = os.path.dirname(os.path.abspath(__file__))
testdata = os.path.dirname(here)

# Extension indices of the target's table.
JPG, GIF, BMP, JPG_UPPER, TIF, TIFF, PCX, WMF, EMF, JPEG, NONE, PCX_UPPER = range(12)
RESIZE, SHARPEN, SOFTEN, GREY, BOX = 0x01, 0x08, 0x10, 0x20, 0x80
KEEP_ASPECT = 8
TRIANGLE, HERMITE, BELL, BSPLINE, LANCZOS3, MITCHELL, OUTSIDE = 1, 2, 3, 4, 5, 6, 7

seeds = [
    # name, extension, effects, options or filter, width, height, fixture
    ("seed-jpg-box-8bit", JPG, 0, 8, 49, 53, "convert/photo.jpg"),
    ("seed-jpg-effects", JPG_UPPER, RESIZE | SHARPEN | SOFTEN | GREY, LANCZOS3 | KEEP_ASPECT, 80, 60,
     "convert/photo.jpg"),
    ("seed-jpeg", JPEG, RESIZE, MITCHELL, 33, 90, "jpeg/grey.jpg"),
    ("seed-gif-box-caption", GIF, BOX, 0x23, 48, 80, "convert/picture.gif"),
    ("seed-gif", GIF, RESIZE | GREY, TRIANGLE | KEEP_ASPECT, 120, 40, "gif/transparent.gif"),
    ("seed-tif-lzw", TIF, RESIZE | SHARPEN, HERMITE, 100, 75, "convert/lzw.tif"),
    ("seed-tiff-fax", TIFF, RESIZE, BSPLINE, 50, 70, "tiff/bw-white-g4.tif"),
    ("seed-tiff-palette", TIFF, SOFTEN, 0, 1, 1, "tiff/palette4-none.tif"),
    ("seed-pcx", PCX, RESIZE | SOFTEN, BELL, 64, 64, "convert/picture.pcx"),
    ("seed-pcx-runs", PCX_UPPER, RESIZE, 0, 26, 18, "pcx/rgb-runs-across-lines.pcx"),
    ("seed-wmf", WMF, RESIZE, LANCZOS3 | KEEP_ASPECT, 90, 90, "metafile/shapes.wmf"),
    ("seed-emf", EMF, RESIZE | GREY, MITCHELL, 70, 50, "metafile/shapes.emf"),
    ("seed-emf-box", EMF, BOX, 0x05, 60, 60, "metafile/transforms.emf"),
    ("seed-bmp-mono", BMP, RESIZE, OUTSIDE, 30, 20, "bmp/info40-1bit-white-first.bmp"),
    ("seed-bmp-rle", NONE, SHARPEN, 0, 1, 1, "bmp/info40-rle8.bmp"),
]

os.makedirs(os.path.join(here, "fuzz"), exist_ok=True)
for name, extension, effects, options, width, height, fixture in seeds:
    with open(os.path.join(testdata, fixture), "rb") as f:
        body = f.read()
    with open(os.path.join(here, "fuzz", name), "wb") as f:
        f.write(bytes([extension, effects, options, width - 1, height - 1]) + body)
