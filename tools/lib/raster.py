"""Rasterises generated SVGs into the app's PNGs.

usage: raster.py fit <svg dir> <out dir> <canvas WxH> <box WxH>
           trims each picture to its ink and centres it, scaled to fit the box, on a
           transparent canvas (the card pictures)
       raster.py quantise <png dir> <colours>
       raster.py plain <svg dir> <out dir> [colours]
           renders at the SVG's own size; with colours, reduces to a palette of that many
PNGs are written without time stamps and palette-reduced by pngquant where that keeps them
looking the same, then recompressed losslessly by optipng (keeping each picture's colour type, so a
palette picture stays one for the app's fast decoder), so a re-run gives the same bytes.
"""
import glob
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

MAGICK = "/usr/bin/convert"


def run(cmd):
    subprocess.run(cmd, check=True)


def quantise(png, colours="256", quality="80-100"):
    # pngquant leaves the file alone (exit 99) when the quality floor cannot be met.
    r = subprocess.run(["pngquant", "--force", "--skip-if-larger", "--strip", "--speed", "3",
                        "--quality", quality, colours, "--output", png, png])
    if r.returncode not in (0, 98, 99):
        raise SystemExit(f"pngquant failed on {png}")
    optimise(png)


def optimise(png):
    # Lossless: the same pixels in fewer bytes; -nc keeps the colour type (a palette stays a palette).
    run(["optipng", "-quiet", "-o3", "-nc", "-strip", "all", png])


def fit(svg, png, canvas, box):
    big = png + ".big.png"
    run(["rsvg-convert", svg, "-o", big])
    run([MAGICK, big, "-trim", "+repage", "-resize", box, "-background", "none",
         "-gravity", "center", "-extent", canvas, "-strip", "PNG32:" + png])
    os.remove(big)
    quantise(png)


def plain(svg, png, colours=None):
    run(["rsvg-convert", svg, "-o", png])
    run([MAGICK, png, "-strip", "PNG32:" + png])
    quantise(png, colours or "256")


def main():
    if sys.argv[1] == "quantise":
        pngs = sorted(glob.glob(os.path.join(sys.argv[2], "*.png")))
        with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
            list(pool.map(lambda p: quantise(p, sys.argv[3]), pngs))
        return
    mode, src, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    svgs = sorted(glob.glob(os.path.join(src, "*.svg")))
    target = lambda s: os.path.join(out, os.path.basename(s)[:-4] + ".png")
    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        if mode == "fit":
            canvas, box = sys.argv[4:6]
            jobs = [pool.submit(fit, s, target(s), canvas, box) for s in svgs]
        else:
            colours = sys.argv[4] if len(sys.argv) > 4 else None
            jobs = [pool.submit(plain, s, target(s), colours) for s in svgs]
        for j in jobs:
            j.result()
    print(f"raster {mode}: {len(svgs)} pictures into {out}")


if __name__ == "__main__":
    main()
