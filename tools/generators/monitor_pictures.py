#!/usr/bin/env python3
"""Draws one picture per row of the monitor-model table, all in one style (cabinet, drivers,
model name), as the image loader reads them:

    tools/generators/monitor_pictures.py            # writes Resources/Images/Monitor_Models/<model>@3x.png

The committed PNGs are what the build packs; this script is not part of the build. It reads the
model names from Source/Common/SpeakerData.cpp, so a row added there gets its picture when the
script runs again. It needs ImageMagick's convert and the Roboto faces of fonts-roboto-unhinted
(tools/install-deps installs both).

Every picture is 360 x 450 pixels (three times the 120 x 150 the bottom strip shows), transparent
around a front view of the cabinet: the drivers the model's family has (tweeter, midrange,
woofers, coaxial driver, ribbon, horn, ports), sized by the inch figure that ends the model's
name, an orange power light at the lower left and the name below the cabinet. The light and the
name make every picture differ from its mirror image.
"""

import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TABLE = os.path.join(ROOT, "Source", "Common", "SpeakerData.cpp")
OUT = os.path.join(ROOT, "Resources", "Images", "Monitor_Models")
FONT = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf"

WIDTH, HEIGHT = 360, 450
NAME_BAND = 60  # below the cabinet

CABINET = "#3a3a3a"
CABINET_EDGE = "#5a5a5a"
BAFFLE = "#2c2c2c"
NAME = "#9a9a9a"
LIGHT = "#f16523"


def models():
    """The model names in table order."""
    with open(TABLE, encoding="utf-8") as f:
        text = f.read()
    names = re.findall(r'\{"[0-9A-Fa-f-]{36}", "([^"]+)"\}', text)
    if not names:
        sys.exit("no rows found in " + TABLE)
    return names


def inches(name):
    m = re.search(r"(\d+)$", name)
    return int(m.group(1)) if m else 6


class Canvas:
    """MVG commands for one picture."""

    def __init__(self):
        self.cmds = []

    def add(self, cmd):
        self.cmds.append(cmd)

    def round_rect(self, x0, y0, x1, y1, r, fill, stroke=None, width=0):
        self.add(f"fill '{fill}' stroke '{stroke or 'none'}' stroke-width {width}")
        self.add(f"roundrectangle {x0:.1f},{y0:.1f} {x1:.1f},{y1:.1f} {r:.1f},{r:.1f}")

    def circle(self, cx, cy, r, fill, stroke=None, width=0):
        self.add(f"fill '{fill}' stroke '{stroke or 'none'}' stroke-width {width}")
        self.add(f"circle {cx:.1f},{cy:.1f} {cx + r:.1f},{cy:.1f}")

    def driver(self, cx, cy, r):
        """A cone driver: frame, surround, cone shaded towards the dust cap."""
        self.circle(cx, cy, r, "#1c1c1c", "#666666", max(1.5, r * 0.05))
        self.circle(cx, cy, r * 0.86, "#2a2a2a")
        steps = 6
        for i in range(steps):
            shade = 0x30 + i * 0x06
            self.circle(cx, cy, r * (0.78 - 0.07 * i), f"#{shade:02x}{shade:02x}{shade:02x}")
        self.circle(cx, cy, r * 0.26, "#5c5c5c", "#707070", 1.5)

    def tweeter(self, cx, cy, r):
        """A dome tweeter in a shallow waveguide."""
        self.circle(cx, cy, r, "#202020", "#666666", 2)
        self.circle(cx, cy, r * 0.62, "#333333")
        self.circle(cx, cy, r * 0.4, "#8a8a8a", "#a0a0a0", 1)

    def ribbon(self, cx, cy, w, h):
        self.round_rect(cx - w, cy - h, cx + w, cy + h, 6, "#202020", "#666666", 2)
        for i in range(5):
            x = cx - w * 0.5 + i * w * 0.25
            self.add("fill 'none' stroke '#8a8a8a' stroke-width 1.5")
            self.add(f"line {x:.1f},{cy - h * 0.8:.1f} {x:.1f},{cy + h * 0.8:.1f}")

    def horn(self, cx, cy, w, h):
        self.round_rect(cx - w, cy - h, cx + w, cy + h, h * 0.5, "#1c1c1c", "#666666", 2)
        self.round_rect(cx - w * 0.6, cy - h * 0.6, cx + w * 0.6, cy + h * 0.6, h * 0.35, "#262626")
        self.circle(cx, cy, h * 0.25, "#8a8a8a", "#a0a0a0", 1)

    def port(self, cx, cy, r):
        self.circle(cx, cy, r, "#0c0c0c", "#5a5a5a", 2)

    def slot(self, x0, y0, x1, y1):
        self.round_rect(x0, y0, x1, y1, (y1 - y0) / 2, "#0c0c0c", "#5a5a5a", 2)


def layout(name):
    """The cabinet's size (width, height) and its drivers for the model's family."""
    n = inches(name)
    size = 0.55 + 0.45 * min(max((n - 3) / 12.0, 0.0), 1.0)  # 3 in .. 15 in
    family = name.rsplit(" ", 1)[0] if re.search(r"\d+$", name) else name

    if family.startswith("Floorstanding"):
        return 170 * (0.8 + 0.2 * size), 380, family, n
    if family.startswith("Main"):
        return 330, 260 * (0.75 + 0.25 * size), family, n
    if family.startswith("Desktop") or family.startswith("Single"):
        return 150 * (0.8 + 0.4 * size), 200 * (0.8 + 0.4 * size), family, n
    width = 150 + 150 * size
    return min(width, 320), min(width * 1.45, 380), family, n


def draw(name):
    c = Canvas()
    cw, ch, family, n = layout(name)
    cx = WIDTH / 2
    top = (HEIGHT - NAME_BAND - ch) / 2
    x0, x1 = cx - cw / 2, cx + cw / 2
    y0, y1 = top, top + ch

    # Cabinet with a bevel and the baffle.
    c.round_rect(x0, y0, x1, y1, 14, CABINET, CABINET_EDGE, 3)
    c.round_rect(x0 + 8, y0 + 8, x1 - 8, y1 - 8, 10, BAFFLE)

    inner_w = cw - 16
    woofer_r = min(inner_w * 0.38, ch * 0.22)

    if family.startswith("Coaxial"):
        r = min(inner_w * 0.42, ch * 0.3)
        c.driver(cx, y0 + ch * 0.45, r)
        c.tweeter(cx, y0 + ch * 0.45, r * 0.3)
        c.slot(cx - cw * 0.3, y1 - ch * 0.14, cx + cw * 0.3, y1 - ch * 0.08)
    elif family.startswith("Single"):
        c.driver(cx, y0 + ch * 0.45, min(inner_w * 0.4, ch * 0.3))
        c.port(cx, y1 - ch * 0.14, ch * 0.05)
    elif family.startswith("Ribbon"):
        c.ribbon(cx, y0 + ch * 0.2, inner_w * 0.12, ch * 0.1)
        c.driver(cx, y0 + ch * 0.6, woofer_r)
    elif family.startswith("Horn"):
        c.horn(cx, y0 + ch * 0.2, inner_w * 0.36, ch * 0.1)
        c.driver(cx, y0 + ch * 0.6, woofer_r)
    elif family.startswith("Midfield"):
        c.tweeter(cx - inner_w * 0.22, y0 + ch * 0.17, ch * 0.07)
        c.driver(cx + inner_w * 0.18, y0 + ch * 0.2, ch * 0.12)
        c.driver(cx, y0 + ch * 0.62, min(inner_w * 0.4, ch * 0.26))
    elif family.startswith("Main Dual"):
        c.horn(cx, y0 + ch * 0.22, inner_w * 0.22, ch * 0.13)
        r = min(inner_w * 0.22, ch * 0.3)
        c.driver(cx - inner_w * 0.25, y0 + ch * 0.64, r)
        c.driver(cx + inner_w * 0.25, y0 + ch * 0.64, r)
    elif family.startswith("Main"):
        r = min(inner_w * 0.3, ch * 0.38)
        c.driver(x0 + 8 + inner_w * 0.3, y0 + ch * 0.5, r)
        c.horn(x0 + 8 + inner_w * 0.74, y0 + ch * 0.4, inner_w * 0.2, ch * 0.14)
        c.slot(x0 + inner_w * 0.6, y1 - ch * 0.2, x1 - inner_w * 0.08, y1 - ch * 0.12)
    elif family.startswith("Floorstanding"):
        c.tweeter(cx, y0 + ch * 0.1, inner_w * 0.14)
        c.driver(cx, y0 + ch * 0.27, inner_w * 0.26)
        c.driver(cx, y0 + ch * 0.5, inner_w * 0.29)
        c.driver(cx, y0 + ch * 0.73, inner_w * 0.29)
        c.port(cx, y1 - ch * 0.08, inner_w * 0.1)
    elif family.startswith("Desktop"):
        c.tweeter(cx, y0 + ch * 0.25, inner_w * 0.13)
        c.driver(cx, y0 + ch * 0.6, inner_w * 0.33)
    else:
        # Two-way families: tweeter above the woofer, ports by family.
        c.tweeter(cx, y0 + ch * 0.2, min(inner_w * 0.12, ch * 0.09))
        c.driver(cx, y0 + ch * 0.56, woofer_r)
        if family.startswith("Front Ported"):
            c.port(cx - inner_w * 0.25, y1 - ch * 0.1, ch * 0.045)
            c.port(cx + inner_w * 0.25, y1 - ch * 0.1, ch * 0.045)
        elif family.startswith("Nearfield Passive") or family.startswith("Compact"):
            c.slot(cx - cw * 0.28, y1 - ch * 0.12, cx + cw * 0.28, y1 - ch * 0.07)

    # Power light at the lower left: the picture is not its own mirror image.
    c.circle(x0 + 22, y1 - 22, 5, LIGHT)
    return c, y1


def render(name, path):
    c, bottom = draw(name)
    cmd = [
        "convert", "-size", f"{WIDTH}x{HEIGHT}", "xc:none",
        "-draw", "\n".join(c.cmds),
        "-font", FONT, "-pointsize", "28", "-fill", NAME, "-stroke", "none",
        "-gravity", "north", "-annotate", f"+0+{int(bottom + 14)}", name,
        "-strip", "-define", "png:exclude-chunks=date,time", "-define", "png:color-type=6",
        "PNG32:" + path,
    ]
    subprocess.run(cmd, check=True)


def main():
    if not os.path.exists(FONT):
        sys.exit("missing " + FONT + ": install fonts-roboto-unhinted (tools/install-deps)")
    os.makedirs(OUT, exist_ok=True)
    names = models()
    for name in names:
        render(name, os.path.join(OUT, name + "@3x.png"))
    print(f"{len(names)} pictures in {OUT}")


if __name__ == "__main__":
    main()
