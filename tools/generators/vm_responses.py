#!/usr/bin/env python3
"""Writes the virtual-monitoring response table (31 rows x 1025 points of frequency in Hz and
level in dB, 32-bit floats) as C++ source:

    tools/generators/vm_responses.py > Source/Correction/VirtualMonitoring/VirtualMonitoringResponses.cpp

The committed file is what the build compiles; this script is not part of the build. Released
rows never change (settings files store the model names): rerun this only to reproduce the
committed file, and commit its output unchanged.

Every row shares one grid: point i lies at 20 * 1200^(i / 1024) Hz, rounded to float. The five
tonal rows are monotone cubic (PCHIP) curves over the grid index through control points placed
on the grid points nearest their telling frequencies, so their values there, and their extremes,
are exactly the control values. The 26 model rows are built from a high-pass roll-off, a
high-frequency roll-off and bell-shaped deviations in log-frequency. The script checks every
row's telling values and ranges before writing anything.
"""

import math
import struct
import sys

NUM_POINTS = 1025
STEPS = NUM_POINTS - 1


def to_float(x):
    return struct.unpack("f", struct.pack("f", x))[0]


FREQS = [to_float(20.0 * 1200.0 ** (i / STEPS)) for i in range(NUM_POINTS)]


def index_of(freq):
    """The grid index nearest `freq` (in log-frequency)."""
    return min(range(NUM_POINTS), key=lambda i: abs(math.log(FREQS[i] / freq)))


def pchip(points):
    """Levels on the grid through (frequency, level) control points, shape-preserving."""
    xs = [index_of(f) for f, _ in points]
    ys = [level for _, level in points]
    assert all(a < b for a, b in zip(xs, xs[1:])), "control points must be ascending and apart"
    h = [b - a for a, b in zip(xs, xs[1:])]
    delta = [(ys[k + 1] - ys[k]) / h[k] for k in range(len(h))]
    d = [0.0] * len(xs)

    for k in range(1, len(xs) - 1):
        if delta[k - 1] * delta[k] > 0.0:
            w1 = 2.0 * h[k] + h[k - 1]
            w2 = h[k] + 2.0 * h[k - 1]
            d[k] = (w1 + w2) / (w1 / delta[k - 1] + w2 / delta[k])

    def end_slope(h0, h1, d0, d1):
        s = ((2.0 * h0 + h1) * d0 - h0 * d1) / (h0 + h1)
        if s * d0 <= 0.0:
            return 0.0
        if d0 * d1 <= 0.0 and abs(s) > abs(3.0 * d0):
            return 3.0 * d0
        return s

    if len(xs) > 2:
        d[0] = end_slope(h[0], h[1], delta[0], delta[1])
        d[-1] = end_slope(h[-1], h[-2], delta[-1], delta[-2])
    else:
        d[0] = d[-1] = delta[0]

    levels = []
    k = 0
    for i in range(NUM_POINTS):
        while k < len(h) - 1 and i > xs[k + 1]:
            k += 1
        t = (i - xs[k]) / h[k]
        h00 = (1 + 2 * t) * (1 - t) ** 2
        h10 = t * (1 - t) ** 2
        h01 = t * t * (3 - 2 * t)
        h11 = t * t * (t - 1)
        levels.append(h00 * ys[k] + h10 * h[k] * d[k] + h01 * ys[k + 1] + h11 * h[k] * d[k + 1])
    return levels


def model(highpass, highpass_order, lowpass, lowpass_order, bells=(), tilt=0.0):
    """A loudspeaker: Butterworth-like roll-offs at both ends, bells (centre Hz, gain dB, width
    in octaves) and a tilt in dB per decade around 1 kHz."""
    levels = []
    for f in FREQS:
        db = -10.0 * math.log10(1.0 + (highpass / f) ** (2 * highpass_order))
        db -= 10.0 * math.log10(1.0 + (f / lowpass) ** (2 * lowpass_order))
        for centre, gain, width in bells:
            db += gain * math.exp(-0.5 * (math.log2(f / centre) / width) ** 2)
        db += tilt * math.log10(f / 1000.0)
        levels.append(db)
    return levels


# (identifier, kind, levels); the order is the type table's, positions 1 to 31.
TONAL = [
    ("comfort", pchip([(20, -0.83), (80, -0.55), (250, 0.45), (865, 1.28), (1000, 1.24), (2000, 0.10),
                       (3970, -1.87), (8000, -1.20), (24000, -0.74)])),
    ("hfpresence", pchip([(20, 0.00005), (150, 0.001), (500, 0.02), (1500, 0.35), (5000, 1.56),
                          (10200, 2.55), (17000, 1.70), (24000, 1.12)])),
    ("wideDispersionP5", pchip([(20, 0.00002), (300, -0.05), (1200, -0.80), (2600, -3.01), (5490, 5.49),
                                (9000, 1.40), (24000, 0.17)])),
    ("wideDispersionP6", pchip([(20, 0.00004), (500, 0.05), (2000, 1.00), (5000, 2.96), (6310, 3.51),
                                (12000, 1.30), (24000, 0.21)])),
    ("wideDispersionPmtm", pchip([(20, 0.00007), (500, 0.08), (2000, 1.20), (6140, 3.15), (11000, 1.60),
                                  (20000, 1.22), (24000, 1.13)])),
]

MODELS = [
    # Twenty studio monitors; the first three are the system's own.
    ("ornN5", model(48, 4, 24000, 2, [(120, 1.2, 0.6), (2500, -0.6, 0.8)])),
    ("ornN8", model(36, 4, 25000, 2, [(90, 1.5, 0.6), (3000, 0.4, 1.0)])),
    ("ornM10", model(26, 4, 26000, 2, [(60, 1.1, 0.7), (1800, -0.3, 1.0)])),
    ("nf4", model(75, 3, 20000, 2, [(150, 3.2, 0.5), (3500, 1.0, 0.7)])),
    ("nf5", model(55, 4, 22000, 2, [(110, 2.4, 0.5), (1500, -1.2, 0.6), (8000, 1.8, 0.5)])),
    ("nf6", model(45, 4, 21000, 2, [(95, 2.0, 0.6), (4000, 1.4, 0.8)])),
    ("nf8", model(38, 4, 22000, 2, [(75, 2.8, 0.5), (700, -0.8, 0.8), (10000, 1.5, 0.6)])),
    ("cx5", model(60, 3, 20000, 3, [(130, 1.6, 0.6), (2000, 0.8, 0.5)])),
    ("cx8", model(40, 3, 21000, 3, [(85, 1.9, 0.6), (5000, -1.0, 0.7)])),
    ("mf10", model(32, 4, 23000, 2, [(70, 2.2, 0.6), (1200, 0.6, 1.0)])),
    ("mf12", model(28, 4, 22000, 2, [(55, 2.6, 0.5), (3000, 1.1, 1.2)])),
    ("mn15", model(22, 4, 20000, 2, [(45, 3.0, 0.6), (9000, -1.5, 0.8)])),
    ("mn215", model(9, 2, 19000, 2, [(50, 1.8, 0.5), (2500, 0.9, 1.0)])),
    ("fr3", model(180, 2, 12000, 2, [(900, 4.8, 1.0), (2500, 2.0, 0.6)], tilt=-1.0)),
    ("box6", model(60, 2, 20000, 2, [(250, 1.3, 0.8), (6000, -0.7, 0.6)])),
    ("prt7", model(42, 4, 21000, 2, [(60, 4.0, 0.4), (2200, -1.5, 0.6)])),
    ("rbn7", model(50, 4, 30000, 2, [(100, 1.4, 0.6), (12000, 2.6, 0.7)])),
    ("horn10", model(45, 3, 16000, 3, [(1500, 3.4, 0.9), (400, -1.2, 0.7)])),
    ("tri8", model(33, 4, 24000, 2, [(80, 1.6, 0.5), (500, 1.0, 0.5), (3500, -0.9, 0.5)])),
    ("sat12", model(65, 2, 20000, 2, [(150, 2.2, 0.6), (6500, 1.2, 0.8)], tilt=0.5)),
    # Three hi-fi loudspeakers.
    ("hfBook5", model(50, 3, 22000, 2, [(90, 3.6, 0.5), (2000, -2.0, 0.8), (11000, 2.4, 0.6)])),
    ("hfTower8", model(30, 4, 23000, 2, [(50, 5.5, 0.6), (1000, -3.0, 1.2), (12000, 3.2, 0.7)])),
    ("hfPanel", model(90, 2, 18000, 2, [(200, 2.0, 1.0), (1100, -9.0, 0.4), (7000, 2.4, 1.0)])),
    # Three consumer devices: a television, a portable wireless speaker, a smartphone.
    ("tv1", model(140, 3, 11000, 2, [(2800, 4.5, 0.8), (600, -2.0, 0.6)])),
    ("portable1", model(95, 4, 9000, 3, [(130, 8.9, 0.45), (3000, 2.0, 0.6)])),
    ("phone1", model(470, 3, 10000, 3, [(1300, 5.6, 0.6), (4000, 7.0, 0.5)])),
]

def level_at(levels, freq):
    return levels[index_of(freq)]


def check():
    assert len(TONAL) == 5 and len(MODELS) == 26
    assert FREQS[0] == 20.0 and FREQS[-1] == 24000.0
    assert abs(FREQS[512] - 692.82) < 0.005

    def near(value, expected, what):
        assert abs(value - expected) <= 0.005, f"{what}: {value} instead of {expected}"

    def extreme(levels, fn, expected, freq, what):
        value = fn(levels)
        i = levels.index(value)
        near(value, expected, what)
        assert abs(math.log2(FREQS[i] / freq)) < 0.02, f"{what} at {FREQS[i]} Hz instead of {freq}"

    rows = dict(TONAL)
    c = rows["comfort"]
    near(c[0], -0.83, "comfort 20 Hz")
    near(level_at(c, 1000), 1.24, "comfort 1 kHz")
    extreme(c, max, 1.28, 865, "comfort maximum")
    extreme(c, min, -1.87, 3970, "comfort minimum")
    near(c[-1], -0.74, "comfort 24 kHz")
    h = rows["hfpresence"]
    near(h[0], 0.00005, "hfpresence 20 Hz")
    assert max(abs(v) for v, f in zip(h, FREQS) if f <= 500) <= 0.03
    near(level_at(h, 5000), 1.56, "hfpresence 5 kHz")
    extreme(h, max, 2.55, 10200, "hfpresence maximum")
    near(h[-1], 1.12, "hfpresence 24 kHz")
    p5 = rows["wideDispersionP5"]
    near(p5[0], 0.00002, "P5 20 Hz")
    extreme(p5, min, -3.01, 2600, "P5 minimum")
    extreme(p5, max, 5.49, 5490, "P5 maximum")
    near(p5[-1], 0.17, "P5 24 kHz")
    p6 = rows["wideDispersionP6"]
    near(p6[0], 0.00004, "P6 20 Hz")
    near(level_at(p6, 5000), 2.96, "P6 5 kHz")
    extreme(p6, max, 3.51, 6310, "P6 maximum")
    near(p6[-1], 0.21, "P6 24 kHz")
    pm = rows["wideDispersionPmtm"]
    near(pm[0], 0.00007, "Pmtm 20 Hz")
    extreme(pm, max, 3.15, 6140, "Pmtm maximum")
    near(level_at(pm, 20000), 1.22, "Pmtm 20 kHz")
    near(pm[-1], 1.13, "Pmtm 24 kHz")

    for name, levels in MODELS:
        assert -82.5 <= levels[0] <= -0.05, f"{name}: {levels[0]} dB at 20 Hz"
        assert -8.4 <= level_at(levels, 1000) <= 5.2, f"{name}: {level_at(levels, 1000)} dB at 1 kHz"
        assert 1.0 <= max(levels) <= 8.6, f"{name}: maximum {max(levels)} dB"

    for _, levels in TONAL + MODELS:
        assert len(levels) == NUM_POINTS and all(math.isfinite(v) for v in levels)


def literal(x):
    """The shortest decimal text that reads back as the same float."""
    value = to_float(x)
    text = next(t for t in ("%.*g" % (digits, value) for digits in range(1, 10)) if to_float(float(t)) == value)
    text = repr(float(text))
    if "." not in text and "e" not in text and "n" not in text:
        text += ".0"
    return text + "f"


def write(stream):
    out = []
    out.append("// Generated by tools/generators/vm_responses.py; do not edit.")
    out.append('#include "Correction/VirtualMonitoring/VirtualMonitoringResponses.h"')
    out.append("")
    out.append("namespace Orn::Products::VOR4::Correction::VirtualMonitoring")
    out.append("{")
    out.append("// clang-format off")
    out.append("const float gcVirtualMonitoringResponses[kNumResponses][kNumResponsePoints][2] = {")
    for name, levels in TONAL + MODELS:
        out.append("    // " + name)
        out.append("    {")
        for first in range(0, NUM_POINTS, 4):
            pairs = ["{%s, %s}" % (literal(FREQS[i]), literal(levels[i]))
                     for i in range(first, min(first + 4, NUM_POINTS))]
            out.append("        " + ", ".join(pairs) + ",")
        out.append("    },")
    out.append("};")
    out.append("// clang-format on")
    out.append("} // namespace Orn::Products::VOR4::Correction::VirtualMonitoring")
    stream.write("\n".join(out) + "\n")


def main():
    check()
    write(sys.stdout)
    for name, levels in MODELS:
        print(f"{name:10s} 20 Hz {levels[0]:7.2f}  1 kHz {level_at(levels, 1000):6.2f}  max {max(levels):5.2f}",
              file=sys.stderr)


if __name__ == "__main__":
    main()
