#!/usr/bin/env python3
"""Makes an animated GIF (640 x 480, 40 frames, offsets, transparency and disposal as a
real animation has them), runs bench_gifimage on it, times Pillow showing every frame of
the same file in the same run, and prints the table with its FIGURE and RATIO lines.
Usage: bench.py <bench_gifimage> <work folder>"""
import os
import subprocess
import sys
import time

from PIL import Image, ImageDraw

WIDTH, HEIGHT, FRAMES = 640, 480, 40


def make(path):
    frames = []
    for k in range(FRAMES):
        im = Image.new("RGB", (WIDTH, HEIGHT), (10, 20, 40))
        draw = ImageDraw.Draw(im)
        for i in range(0, WIDTH, 16):
            draw.line([(i, 0), (WIDTH - i, HEIGHT)], fill=((i * 3) % 256, 90, 200 - i % 150))
        x = 20 + k * 14
        draw.ellipse([x, 100 + (k % 7) * 20, x + 120, 220 + (k % 7) * 20], fill=(250, 200 - k * 4, 30))
        draw.rectangle([WIDTH - x - 80, 300, WIDTH - x, 380], fill=(40, 180, 90 + k * 3))
        frames.append(im.quantize(colors=256))
    frames[0].save(path, save_all=True, append_images=frames[1:], duration=80, loop=0,
                   disposal=[1, 2, 3, 1] * (FRAMES // 4), optimize=True)


def pillow_show_all(path):
    with Image.open(path) as im:
        for k in range(im.n_frames):
            im.seek(k)
            im.convert("RGB")


def best(runs, step):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        step()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    program, work = sys.argv[1], sys.argv[2]
    path = os.path.join(work, "animation.gif")
    make(path)
    ours = {}
    out = subprocess.run([program, path], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        _, step, value = line.split()
        ours[step] = float(value)
    pillow = best(5, lambda: pillow_show_all(path))
    shown = ours["parse"] + ours["compose"]
    print(f"{'step':<34}{'ours':>12}{'pillow':>12}")
    print(f"{'parse and decode, %d frames' % ours['frames']:<34}{ours['parse']:>12.4f}{'':>12}")
    print(f"{'compose every frame':<34}{ours['compose']:>12.4f}{'':>12}")
    print(f"{'every frame shown':<34}{shown:>12.4f}{pillow:>12.4f}")
    print(f"{'pool tick, 1000 triggers fire':<34}{ours['pool_tick_1000']:>12.6f}{'':>12}")
    print(f"FIGURE gifimage.parse_640x480x40 {ours['parse']:.4f} s")
    print(f"FIGURE gifimage.compose_640x480x40 {ours['compose']:.4f} s")
    print(f"FIGURE gifimage.show_all_frames_640x480x40 {shown:.4f} s")
    print(f"FIGURE gifimage.pool_tick_1000_triggers {ours['pool_tick_1000'] * 1e6:.1f} us")
    print(f"RATIO gifimage.show_all_frames.vs_pillow {shown / pillow:.3f}")


if __name__ == "__main__":
    main()
