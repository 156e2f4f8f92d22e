# Makes the decode benchmark's inputs in the folder given: a large photo-like RGB picture
# and an A4 page of text-like marks at 200 dpi, as PPM and PBM for the encoding tools.
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

out = sys.argv[1]
random.seed(7)

# 3000 x 2000 RGB: smooth gradients, soft shapes and some noise, as a photograph has.
w, h = 3000, 2000
base = Image.linear_gradient("L").resize((w, h))
im = Image.merge("RGB", (base, base.rotate(90).resize((w, h)), Image.effect_noise((w, h), 40)))
draw = ImageDraw.Draw(im)
for _ in range(150):
    x, y = random.randrange(w), random.randrange(h)
    r = random.randrange(20, 200)
    draw.ellipse((x - r, y - r, x + r, y + r), fill=(random.randrange(256), random.randrange(256), random.randrange(256)))
im = im.filter(ImageFilter.GaussianBlur(1.5))
im.save(f"{out}/photo.ppm")

# A4 at 200 dpi on the fax width of 1728 pixels: 2339 rows of words set as black bars.
pw, ph = 1728, 2339
page = Image.new("1", (pw, ph), 1)
draw = ImageDraw.Draw(page)
y = 120
while y < ph - 120:
    x = 110
    while x < pw - 160:
        word = random.randrange(20, 110)
        for k in range(0, word, 9):
            draw.rectangle((x + k, y + random.randrange(0, 5), x + k + 6, y + 22), fill=0)
        x += word + 14
    y += 38
page.save(f"{out}/page.pbm")
