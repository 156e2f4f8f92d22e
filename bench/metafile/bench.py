#!/usr/bin/env python3
"""Hostile metafiles through the converter: writes each file (testdata/hostile_metafiles.py
at full size), has parlune-convert fit it to a 1920 x 1080 screen as a wallpaper change
does, one process a file, and prints its wall time and peak resident memory as FIGURE
lines (targets: under 2 s and under 1 GiB each).
Usage: bench.py <work folder> <bin folder> <source folder> [--only TEXT] [--timeout SECONDS]
[--converter PATH]"""
import argparse
import os
import signal
import subprocess
import sys
import time

K = 1024


def shapes(h):
    """(name, writer) for every file, at the sizes and counts that cost most."""
    return [
        ("clip_excludes_100k.emf", lambda: h.clip_excludes_emf(100_000, 4096)),
        ("clip_excludes_100k.wmf", lambda: h.clip_excludes_wmf(100_000, 4096)),
        ("clip_excludes_between_pixels_50k.emf", lambda: h.clip_excludes_between_pixels_emf(50_000, 4096)),
        ("text_1000px_20_runs.emf", lambda: h.text_pile_emf(20, 8192, 1000, 2048)),
        ("text_1000px_20_runs.wmf", lambda: h.text_pile_wmf(20, 8192, 1000, 2048)),
        ("text_4000px_20_runs.emf", lambda: h.text_pile_emf(20, 8192, 4000, 4096)),
        ("text_1000px_200_runs.emf", lambda: h.text_pile_emf(200, 8192, 1000, 2048)),
        ("text_4096px_one_run_16383.emf", lambda: h.text_pile_emf(1, 8192, 4096, 16383)),
        ("polygon_100k_ring_16383.emf", lambda: h.polygon_emf(100_000, 16383, spiky=False)),
        ("polygon_100k_star_16383.emf", lambda: h.polygon_emf(100_000, 16383, spiky=True)),
        ("clip_1m_runs_1024_saves_16383.emf", lambda: h.clip_runs_saved_emf(131_072, 1024, 1, 16383)),
        ("clip_1m_runs_100_fills_16383.emf", lambda: h.clip_runs_saved_emf(131_072, 0, 100, 16383)),
        ("dib_and_10_16383.emf", lambda: h.dib_combined_emf(10, 16383)),
        ("ellipses_in_path_100k_16383.emf", lambda: h.ellipses_in_path_emf(100_000, 16383)),
        ("region_selected_100k_16383.wmf", lambda: h.region_selected_wmf(4096, 32, 100_000, 16383)),
    ]


def convert(converter, request, source, target, root, timeout):
    """(seconds, peak MiB, wrote a picture); seconds is None when it ran past timeout."""
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env.update(PARLUNE_ROOT=root, PARLUNE_SCREEN="1920x1080")
    subprocess.run([request, source, target], check=True, env=env)
    if os.path.exists(target):
        os.remove(target)
    start = time.perf_counter()
    child = subprocess.Popen([converter], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = start + timeout
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid == child.pid:
            break
        if time.perf_counter() > deadline:
            child.send_signal(signal.SIGKILL)
            _, status, usage = os.wait4(child.pid, 0)
            child.returncode = status
            return None, usage.ru_maxrss / K, False
        time.sleep(0.005)
    child.returncode = status
    seconds = time.perf_counter() - start
    return seconds, usage.ru_maxrss / K, os.path.exists(target)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("work")
    parser.add_argument("bin")
    parser.add_argument("source")
    parser.add_argument("--only", default="")
    parser.add_argument("--timeout", type=float, default=600)
    parser.add_argument("--converter", default="")
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(args.source, "testdata"))
    import hostile_metafiles

    converter = args.converter or os.path.join(args.bin, "parlune-convert")
    request = os.path.join(args.bin, "metafile_request")
    root = os.path.join(args.work, "root")
    os.makedirs(root, exist_ok=True)
    print(f"{'file':<40}{'size':>10}{'seconds':>10}{'peak MiB':>10}")
    figures = []
    for name, write in shapes(hostile_metafiles):
        if args.only not in name:
            continue
        path = os.path.join(args.work, name)
        if not os.path.exists(path):
            data = write()
            with open(path, "wb") as f:
                f.write(data)
        size = f"{os.path.getsize(path) / K / K:.2f} MB"
        seconds, peak, wrote = convert(converter, request, path, os.path.join(args.work, "out.bmp"), root, args.timeout)
        stem = name.replace(".", "_")
        if seconds is None:
            print(f"{name:<40}{size:>10}{'> %g' % args.timeout:>10}{peak:>10.0f}  (stopped)")
            continue
        print(f"{name:<40}{size:>10}{seconds:>10.2f}{peak:>10.0f}" + ("" if wrote else "  (no picture written)"))
        figures.append(f"FIGURE metafile.{stem}.seconds {seconds:.2f} s")
        figures.append(f"FIGURE metafile.{stem}.peak_rss {peak:.0f} MiB")
    for line in figures:
        print(line)


if __name__ == "__main__":
    main()
