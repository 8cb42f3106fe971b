#!/usr/bin/env python3
"""Draws the knob artwork of the edit section's range knobs and of the meter section's trim knob,
dark and light, as the image loader reads it:

    tools/generators/knob_pictures.py    # writes Resources/Images/Widgets/Knob Small@3x.png,
                                          # Knob Small Light@3x.png, Trim_Knob@3x.png
                                          # and Trim_Knob_Light@3x.png

The committed PNGs are what the build packs; this script is not part of the build. It needs
ImageMagick's convert (tools/install-deps installs it).

A knob picture lies under a "LambdaSliderPainterVOR4" knob of the same square bounds, which
draws only the pointer and the glowing value band. So the picture holds what that painter leaves
out: the groove the band runs in (radius 0.855 to 0.9 of half the side) and the knob's body (a
shaded disc with a rim) inside the pointer's reach (the pointer ends at 0.65 of half the side).
"""

import os
import subprocess

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "Resources", "Images", "Widgets")

SIDE = 210  # three times the 70 x 70 knobs of the layout
LOOKS = {
    "Knob Small": {"groove": (12, 12, 12), "rim": (84, 84, 84), "outer": (40, 40, 40), "inner": (58, 58, 58),
                   "shadow": (0, 0, 0, 0.55)},
    "Knob Small Light": {"groove": (170, 170, 170), "rim": (160, 160, 160), "outer": (214, 214, 214),
                         "inner": (246, 246, 246), "shadow": (0, 0, 0, 0.25)},
}
# The trim knob has the same size and body; its groove carries the red limit band.
LOOKS["Trim_Knob"] = dict(LOOKS["Knob Small"], groove=(18, 18, 18))
LOOKS["Trim_Knob_Light"] = dict(LOOKS["Knob Small Light"], groove=(176, 176, 176))


def hexc(rgb):
    return "#%02x%02x%02x" % rgb


def circle(cmds, r, fill, stroke="none", width=0):
    c = SIDE / 2
    cmds.append(f"fill '{fill}' stroke '{stroke}' stroke-width {width}")
    cmds.append(f"circle {c:.2f},{c:.2f} {c + r:.2f},{c:.2f}")


def draw(look):
    m = SIDE / 2
    cmds = []
    # Groove of the value band: a ring, stroked along its middle.
    circle(cmds, 0.8775 * m, "none", hexc(look["groove"]), 0.045 * m)
    # Soft shadow, body shaded from the rim to the centre, rim.
    s = look["shadow"]
    circle(cmds, 0.8 * m, f"rgba({s[0]},{s[1]},{s[2]},{s[3]})")
    steps = 12
    o, i = look["outer"], look["inner"]
    for k in range(steps):
        t = k / (steps - 1)
        rgb = tuple(round(o[j] + (i[j] - o[j]) * t) for j in range(3))
        circle(cmds, (0.76 - 0.3 * t) * m, hexc(rgb))
    circle(cmds, 0.76 * m, "none", hexc(look["rim"]), 3)
    return cmds


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, look in LOOKS.items():
        path = os.path.join(OUT, name + "@3x.png")
        subprocess.run(["convert", "-size", f"{SIDE}x{SIDE}", "xc:none", "-draw", "\n".join(draw(look)), "-strip",
                        "-define", "png:exclude-chunks=date,time", "PNG32:" + path], check=True)
        print(path)


if __name__ == "__main__":
    main()
