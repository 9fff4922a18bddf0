#!/usr/bin/env python3
"""Draws the game's 2D art into data/sprites: picture sets, theme badges, logo, coin, arrow,
joystick ring and handle, the interface (panels, buttons, icons, toggles, tutorial hand), and the
shop (each skin standing, the slot card, frames, question mark, lock, video badges, tab, badge).

Run with Debian's python3 and python3-pil:  /usr/bin/python3 tools/art/make_art.py
  --check   redraw in memory and compare pixels with the files on disk (exit 1 on a difference)
  --out DIR write somewhere else (default: data/sprites of this checkout)

Everything is drawn from shapes and flat colours with a dark outline, at 4x size and then
reduced, so edges are smooth. No randomness and no clock: the same Pillow gives the same files.
Pictures of one set must differ in silhouette and lightness, not only in hue, so that they read
on a small phone screen and for colour-blind players.
"""
import argparse
import json
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FONT = os.path.join(ROOT, "data", "fonts", "DejaVuSans-Bold.ttf")
S = 4  # supersampling factor
INK = (38, 30, 52, 255)  # outline colour
WHITE = (255, 255, 255, 255)


def rgb(r, g, b, a=255):
    return (r, g, b, a)


class Canvas:
    """A drawing in logical pixels (size x size) backed by a 4x image."""

    def __init__(self, w, h=None, line=5):
        h = h or w
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)
        self.line = line

    def _w(self, width):
        return max(1, int(round((self.line if width is None else width) * S)))

    def ellipse(self, cx, cy, rx, ry, fill, width=None):
        box = [(cx - rx) * S, (cy - ry) * S, (cx + rx) * S, (cy + ry) * S]
        self.d.ellipse(box, fill=fill, outline=INK if width != 0 else None, width=self._w(width))

    def circle(self, cx, cy, r, fill, width=None):
        self.ellipse(cx, cy, r, r, fill, width)

    def poly(self, pts, fill, width=None):
        p = [(x * S, y * S) for x, y in pts]
        self.d.polygon(p, fill=fill)
        if width != 0:
            self.d.line(p + [p[0]], fill=INK, width=self._w(width), joint="curve")
            r = self._w(width) / 2
            for x, y in p:  # round the corners
                self.d.ellipse([x - r, y - r, x + r, y + r], fill=INK)

    def rrect(self, x0, y0, x1, y1, radius, fill, width=None):
        self.d.rounded_rectangle([x0 * S, y0 * S, x1 * S, y1 * S], radius=radius * S, fill=fill,
                                 outline=INK if width != 0 else None, width=self._w(width))

    def stroke(self, pts, width, fill=INK):
        p = [(x * S, y * S) for x, y in pts]
        self.d.line(p, fill=fill, width=int(width * S), joint="curve")
        r = width * S / 2
        for x, y in (p[0], p[-1]):
            self.d.ellipse([x - r, y - r, x + r, y + r], fill=fill)

    def shine(self, cx, cy, rx, ry):
        """A soft white highlight, blended over what is drawn so far."""
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        ImageDraw.Draw(layer).ellipse([(cx - rx) * S, (cy - ry) * S, (cx + rx) * S, (cy + ry) * S],
                                      fill=(255, 255, 255, 130))
        layer.putalpha(ImageChops.multiply(layer.getchannel("A"), self.img.getchannel("A")))
        self.img.alpha_composite(layer)

    def finish(self, outline=4):
        """Adds the outer outline around the whole silhouette and reduces to final size."""
        alpha = self.img.getchannel("A")
        grown = alpha.filter(ImageFilter.GaussianBlur(outline * S * 0.6)).point(lambda v: 255 if v > 6 else 0)
        out = Image.new("RGBA", self.img.size, INK)
        out.putalpha(grown)
        out.alpha_composite(self.img)
        return out.resize((self.w, self.h), Image.LANCZOS)


def arc_pts(cx, cy, r, a0, a1, n=48, ry=None):
    ry = r if ry is None else ry
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def leaf(c, x, y, length, angle, fill=rgb(70, 170, 60)):
    a = math.radians(angle)
    dx, dy = math.cos(a), math.sin(a)
    nx, ny = -dy, dx
    half = length * 0.32
    pts = []
    for i in range(13):
        t = i / 12
        w = math.sin(t * math.pi) * half
        pts.append((x + dx * length * t + nx * w, y + dy * length * t + ny * w))
    for i in range(11, 0, -1):
        t = i / 12
        w = math.sin(t * math.pi) * half
        pts.append((x + dx * length * t - nx * w, y + dy * length * t - ny * w))
    c.poly(pts, fill)
    c.stroke([(x + dx * length * 0.1, y + dy * length * 0.1), (x + dx * length * 0.8, y + dy * length * 0.8)], 3)


# ---------------------------------------------------------------- fruits

def apple():
    c = Canvas(256)
    red = rgb(214, 38, 44)
    c.stroke([(128, 92), (138, 40)], 10, rgb(110, 70, 40))
    c.stroke([(128, 92), (138, 40)], 0.1)
    leaf(c, 140, 60, 70, -30)
    c.circle(96, 150, 66, red)
    c.circle(160, 150, 66, red)
    c.ellipse(128, 170, 86, 62, red, width=0)
    c.shine(88, 122, 20, 28)
    return c.finish()


def banana():
    c = Canvas(256)
    outer = arc_pts(128, 40, 128, 20, 160)
    inner = arc_pts(128, 4, 118, 150, 30)
    c.poly(outer + inner, rgb(255, 208, 30))
    c.stroke([(26, 72), (14, 58)], 12, rgb(110, 80, 30))
    c.stroke([(230, 84), (238, 96)], 10, rgb(110, 80, 30))
    c.stroke(arc_pts(128, 30, 122, 60, 120, 20), 5, rgb(255, 240, 150))
    return c.finish()


def cherry():
    c = Canvas(256)
    stem = rgb(70, 140, 50)
    c.stroke([(80, 178), (120, 110), (148, 44)], 8, stem)
    c.stroke([(178, 166), (160, 110), (148, 44)], 8, stem)
    leaf(c, 150, 46, 64, -10)
    for x, y in ((80, 184), (178, 172)):
        c.circle(x, y, 46, rgb(150, 10, 40))
        c.shine(x - 16, y - 16, 10, 13)
    return c.finish()


def grapes():
    c = Canvas(256)
    c.stroke([(128, 70), (124, 30)], 10, rgb(110, 70, 40))
    leaf(c, 128, 48, 64, -20)
    purple = rgb(120, 62, 175)
    rows = [(4, 84), (3, 124), (2, 162), (1, 200)]
    for count, y in rows:
        for i in range(count):
            x = 128 + (i - (count - 1) / 2) * 40
            c.circle(x, y, 25, purple)
            c.shine(x - 8, y - 9, 6, 7)
    return c.finish()


def lemon():
    c = Canvas(256)
    y = rgb(248, 244, 130)
    c.poly([(24, 140), (52, 118), (52, 162)], y)
    c.poly([(232, 128), (204, 108), (204, 150)], y)
    c.ellipse(128, 136, 92, 66, y)
    c.shine(100, 110, 26, 14)
    return c.finish()


def orange():
    # Cut across: a wheel of segments, so it never reads as a plain disc beside the apple
    # (in grey, or to a colour-blind player, both fruits would be one round blob).
    c = Canvas(256)
    c.circle(128, 128, 108, rgb(255, 138, 20), width=7)
    c.circle(128, 128, 90, rgb(255, 236, 190), width=0)
    for i in range(8):
        a0, a1 = i * 45 + 5, i * 45 + 40
        c.poly([(128 + 12 * math.cos(math.radians((a0 + a1) / 2)), 128 + 12 * math.sin(math.radians((a0 + a1) / 2)))]
               + arc_pts(128, 128, 80, a0, a1, 8), rgb(255, 160, 40), width=3)
    c.circle(128, 128, 9, rgb(255, 236, 190), width=3)
    return c.finish()


def pear():
    c = Canvas(256)
    g = rgb(176, 214, 62)
    c.stroke([(130, 62), (140, 22)], 10, rgb(110, 70, 40))
    c.circle(128, 96, 46, g)
    c.circle(128, 172, 70, g)
    c.poly([(84, 100), (172, 100), (196, 168), (60, 168)], g, width=0)
    c.shine(104, 150, 16, 24)
    return c.finish()


def strawberry():
    c = Canvas(256)
    body = [(34, 96)] + arc_pts(128, 96, 94, 180, 360, 20, 56)[1:-1] + [(222, 96), (180, 190), (128, 236), (76, 190)]
    c.poly(body, rgb(236, 50, 110))
    for x, y in [(80, 110), (128, 112), (176, 110), (104, 150), (152, 150), (128, 190), (70, 140), (186, 140)]:
        c.ellipse(x, y, 5, 7, rgb(255, 235, 120), width=2)
    crown = star_pts(128, 64, 56, 22, 5, -90)
    c.poly(crown, rgb(60, 160, 60))
    return c.finish()


def watermelon():
    # A wedge, point up: a silhouette of its own beside the lemon's oval.
    c = Canvas(256)
    c.poly([(128, 20)] + arc_pts(128, 20, 222, 62, 118, 24), rgb(40, 130, 60))
    c.poly([(128, 20)] + arc_pts(128, 20, 190, 63, 117, 24), rgb(240, 240, 200), width=0)
    c.poly([(128, 20)] + arc_pts(128, 20, 178, 64, 116, 24), rgb(244, 70, 80), width=3)
    for x, y in [(128, 90), (108, 130), (148, 130), (90, 170), (128, 172), (166, 170)]:
        c.ellipse(x, y, 6, 9, rgb(40, 30, 40), width=0)
    return c.finish()


# ---------------------------------------------------------------- animals

def eyes(c, y, dx, r=12, cx=128):
    for x in (cx - dx, cx + dx):
        c.circle(x, y, r, WHITE, width=3)
        c.circle(x + 2, y + 2, r * 0.55, INK, width=0)


def cat():
    c = Canvas(256)
    o = rgb(242, 150, 48)
    c.poly([(44, 120), (52, 24), (116, 80)], o)
    c.poly([(212, 120), (204, 24), (140, 80)], o)
    c.poly([(62, 100), (64, 52), (96, 82)], rgb(255, 190, 190), width=0)
    c.poly([(194, 100), (192, 52), (160, 82)], rgb(255, 190, 190), width=0)
    c.ellipse(128, 148, 100, 84, o)
    for dx in (-1, 1):
        c.stroke([(128 + dx * 40, 120), (128 + dx * 30, 92)], 6, rgb(200, 110, 30))
    eyes(c, 140, 40)
    c.poly([(116, 172), (140, 172), (128, 184)], rgb(250, 120, 140), width=3)
    for dx in (-1, 1):
        for dy in (-6, 8):
            c.stroke([(128 + dx * 44, 182), (128 + dx * 92, 182 + dy)], 3)
    return c.finish()


def dog():
    c = Canvas(256)
    b = rgb(156, 98, 52)
    c.ellipse(128, 126, 82, 92, b)
    c.ellipse(48, 136, 30, 62, rgb(90, 55, 30))
    c.ellipse(208, 136, 30, 62, rgb(90, 55, 30))
    c.ellipse(128, 178, 50, 38, rgb(236, 210, 170))
    eyes(c, 116, 34, 13)
    c.ellipse(128, 162, 18, 13, INK)
    c.stroke([(128, 176), (128, 190), (112, 198)], 4)
    c.stroke([(128, 190), (144, 198)], 4)
    return c.finish()


def duck():
    c = Canvas(256)
    y = rgb(255, 222, 48)
    c.ellipse(146, 176, 92, 58, y)
    c.poly([(220, 150), (246, 128), (236, 176)], y)
    c.circle(96, 88, 52, y)
    c.poly([(50, 88), (8, 100), (50, 114)], rgb(255, 132, 20))
    c.ellipse(160, 170, 44, 26, rgb(240, 190, 30))
    c.circle(94, 78, 10, INK, width=0)
    c.circle(97, 75, 3.5, WHITE, width=0)
    return c.finish()


def fish():
    c = Canvas(256)
    bl = rgb(52, 128, 228)
    c.poly([(176, 128), (246, 72), (236, 128), (246, 184)], bl)
    c.poly([(110, 84), (150, 44), (168, 92)], rgb(30, 90, 180))
    c.ellipse(112, 132, 96, 60, bl)
    c.stroke(arc_pts(150, 132, 40, 120, 240, 16), 5, rgb(30, 90, 180))
    c.circle(66, 120, 13, WHITE, width=3)
    c.circle(63, 120, 6, INK, width=0)
    c.stroke(arc_pts(30, 140, 14, -40, 40, 8), 4)
    return c.finish()


def frog():
    c = Canvas(256)
    g = rgb(88, 204, 72)
    # Low and wide, eyes bulging on top: flatter than the cat's or the pig's round face.
    c.circle(66, 118, 40, g)
    c.circle(190, 118, 40, g)
    c.ellipse(128, 178, 122, 52, g)
    c.ellipse(128, 178, 122, 52, g, width=0)
    for x in (66, 190):
        c.circle(x, 114, 24, WHITE, width=3)
        c.circle(x, 116, 12, INK, width=0)
    c.stroke(arc_pts(128, 160, 74, 30, 150, 24), 6)
    c.ellipse(44, 188, 14, 9, rgb(255, 150, 160), width=0)
    c.ellipse(212, 188, 14, 9, rgb(255, 150, 160), width=0)
    return c.finish()


def owl():
    c = Canvas(256)
    v = rgb(118, 82, 170)
    c.poly([(58, 70), (60, 14), (104, 48)], v)
    c.poly([(198, 70), (196, 14), (152, 48)], v)
    c.ellipse(128, 138, 86, 108, v)
    c.ellipse(128, 176, 54, 64, rgb(200, 180, 230), width=0)
    for x in (92, 164):
        c.circle(x, 100, 32, rgb(255, 210, 60), width=4)
        c.circle(x, 100, 16, INK, width=0)
        c.circle(x + 5, 94, 5, WHITE, width=0)
    c.poly([(118, 124), (138, 124), (128, 146)], rgb(255, 150, 30), width=3)
    for x in (108, 128, 148):
        c.stroke(arc_pts(x, 178, 10, 20, 160, 8), 3)
    return c.finish()


def pig():
    c = Canvas(256)
    p = rgb(250, 172, 192)
    # wide face, ears flopping outwards: a different outline from the cat's tall pointed ears
    c.poly([(60, 96), (6, 88), (40, 150)], rgb(240, 140, 165))
    c.poly([(196, 96), (250, 88), (216, 150)], rgb(240, 140, 165))
    c.ellipse(128, 150, 104, 80, p)
    c.ellipse(128, 172, 46, 32, rgb(240, 120, 150))
    c.ellipse(112, 172, 8, 12, INK, width=0)
    c.ellipse(144, 172, 8, 12, INK, width=0)
    eyes(c, 124, 44, 11)
    return c.finish()


def rabbit():
    c = Canvas(256)
    w = rgb(238, 236, 244)
    # Ears wide apart, so the top between them stays open (the owl's is a full oval).
    for x, tilt in ((78, -14), (178, 14)):
        c.poly([(x - 22 + tilt, 110)] + arc_pts(x + tilt * 1.5, 62, 24, 180, 360, 16, 56) + [(x + 22 + tilt, 110)], w)
        c.ellipse(x + tilt * 1.5, 66, 10, 40, rgb(255, 170, 190), width=0)
    c.ellipse(128, 172, 80, 70, w)
    eyes(c, 162, 30, 10)
    c.poly([(120, 186), (136, 186), (128, 196)], rgb(250, 120, 150), width=3)
    c.stroke([(128, 196), (128, 210)], 3)
    return c.finish()


def turtle():
    c = Canvas(256)
    skin = rgb(150, 204, 96)
    c.circle(40, 156, 28, skin)
    c.ellipse(72, 200, 20, 22, skin)
    c.ellipse(184, 200, 20, 22, skin)
    c.poly([(214, 170), (248, 182), (212, 188)], skin)
    c.poly(arc_pts(128, 182, 98, 180, 360, 40, 110) + [(226, 186), (30, 186)], rgb(36, 108, 82))
    c.poly([(100, 124), (156, 124), (170, 154), (128, 176), (86, 154)], rgb(70, 150, 110), width=4)
    c.stroke([(36, 182), (224, 182)], 10, rgb(200, 170, 90))
    c.circle(32, 150, 6, INK, width=0)
    return c.finish()


# ---------------------------------------------------------------- symbols

def sym_circle():
    c = Canvas(256)
    # Smaller than the square, so the two outlines differ at a glance.
    c.circle(128, 128, 88, rgb(40, 140, 240), width=7)
    c.shine(100, 96, 24, 16)
    return c.finish()


def sym_cross():
    c = Canvas(256)
    a, b = 40, 30
    pts = [(128 - b - a, 128 - b - a + 0), ]
    # an X: a plus sign turned by 45 degrees
    arm = [(-b, -110), (b, -110), (b, -b), (110, -b), (110, b), (b, b), (b, 110), (-b, 110), (-b, b), (-110, b), (-110, -b), (-b, -b)]
    r = math.radians(45)
    pts = [(128 + x * math.cos(r) - y * math.sin(r), 128 + x * math.sin(r) + y * math.cos(r)) for x, y in arm]
    c.poly(pts, rgb(228, 36, 48), width=7)
    return c.finish()


def sym_diamond():
    c = Canvas(256)
    c.poly([(128, 14), (206, 128), (128, 242), (50, 128)], rgb(40, 204, 222), width=7)
    c.poly([(128, 40), (150, 110), (128, 128), (106, 110)], rgb(180, 250, 255), width=0)
    return c.finish()


def sym_heart():
    c = Canvas(256)
    pts = []
    for i in range(120):
        t = 2 * math.pi * i / 120
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((128 + x * 6.6, 120 - y * 6.6))
    c.poly(pts, rgb(255, 98, 168), width=7)
    c.shine(82, 82, 20, 14)
    return c.finish()


def sym_moon():
    c = Canvas(256)
    outer = arc_pts(128, 128, 104, 60, 300, 60)
    # inner edge: an arc of a circle shifted to the right, walked back
    inner = []
    for i in range(61):
        a = math.radians(300 - 240 * i / 60)
        x, y = 128 + 104 * math.cos(a), 128 + 104 * math.sin(a)
        inner.append((x, y))
    cx2, r2 = 178, 86
    inner = []
    for i in range(41):
        a = math.radians(-75 + 150 * i / 40)
        inner.append((cx2 + r2 * math.cos(a + math.pi), 128 - r2 * math.sin(a + math.pi)))
    # A deep colour with a heavy edge: a pale moon vanished on the pale tiles.
    c.poly(outer + inner, rgb(110, 120, 235), width=9)
    return c.finish()


def sym_square():
    c = Canvas(256)
    c.rrect(28, 28, 228, 228, 14, rgb(56, 176, 76), width=7)
    c.shine(84, 80, 26, 14)
    return c.finish()


def sym_star():
    c = Canvas(256)
    c.poly(star_pts(128, 138, 118, 50), rgb(255, 188, 0), width=7)
    return c.finish()


def sym_sun():
    c = Canvas(256)
    rays = []
    for i in range(12):
        a = math.radians(i * 30)
        a0, a1 = a - math.radians(9), a + math.radians(9)
        rays.append([(128 + 66 * math.cos(a0), 128 + 66 * math.sin(a0)),
                     (128 + 122 * math.cos(a), 128 + 122 * math.sin(a)),
                     (128 + 66 * math.cos(a1), 128 + 66 * math.sin(a1))])
    for r in rays:
        c.poly(r, rgb(255, 110, 20), width=5)
    c.circle(128, 128, 64, rgb(255, 110, 20), width=7)
    c.circle(128, 128, 40, rgb(255, 170, 40), width=0)
    return c.finish()


def sym_triangle():
    c = Canvas(256)
    c.poly([(128, 22), (236, 220), (20, 220)], rgb(138, 66, 204), width=7)
    return c.finish()


PICTURES = {
    "Fruits": {"Apple": apple, "Banana": banana, "Cherry": cherry, "Grapes": grapes, "Lemon": lemon,
               "Orange": orange, "Pear": pear, "Strawberry": strawberry, "Watermelon": watermelon},
    "Animals": {"Cat": cat, "Dog": dog, "Duck": duck, "Fish": fish, "Frog": frog, "Owl": owl, "Pig": pig,
                "Rabbit": rabbit, "Turtle": turtle},
    "Symbols": {"Circle": sym_circle, "Cross": sym_cross, "Diamond": sym_diamond, "Heart": sym_heart,
                "Moon": sym_moon, "Square": sym_square, "Star": sym_star, "Sun": sym_sun, "Triangle": sym_triangle},
}


# ---------------------------------------------------------------- badges, logo, coin, arrow

def read_themes():
    """The theme list of data/LevelThemes.json (its leading // comment lines removed)."""
    with open(os.path.join(ROOT, "data", "LevelThemes.json"), encoding="utf-8") as f:
        text = "\n".join(l for l in f.read().splitlines() if not l.lstrip().startswith("//"))
    return json.loads(text)["Themes"]


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def c255(col, a=255):
    return tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in col[:3]) + (a,)


def motif(c, index, pal):
    """A small emblem per theme, in the theme's own colours."""
    acc, acc2, wood, leafc, stone = (c255(pal[k]) for k in ("Accent", "Accent2", "Wood", "Leaf", "Stone"))
    if index == 0:  # lagoon palm
        c.ellipse(64, 94, 30, 8, c255(pal["Sand"]))
        c.stroke([(62, 92), (66, 40)], 7, wood)
        for a in (-160, -110, -60, -20):
            leaf(c, 66, 40, 34, a, leafc)
    elif index == 1:  # coral
        for x, h in ((48, 40), (64, 56), (80, 36)):
            c.stroke([(x, 96), (x, 96 - h)], 9, acc)
        c.circle(90, 92, 8, acc2)
    elif index == 2:  # quarry rocks
        c.poly([(30, 98), (46, 58), (70, 50), (92, 70), (100, 98)], stone)
        c.poly([(60, 98), (70, 76), (86, 80), (92, 98)], acc2)
    elif index == 3:  # palace column
        c.rrect(44, 38, 84, 46, 2, acc)
        c.rrect(50, 46, 78, 90, 2, stone)
        c.rrect(42, 90, 86, 100, 2, acc)
    elif index == 4:  # school hoop
        c.rrect(36, 30, 92, 64, 4, WHITE)
        c.ellipse(64, 70, 18, 6, acc)
        c.stroke([(64, 64), (64, 100)], 5, stone)
    elif index == 5:  # night: moon and lamp
        c.circle(86, 34, 14, rgb(250, 236, 150))
        c.stroke([(48, 100), (48, 50)], 6, stone)
        c.circle(48, 46, 10, rgb(255, 220, 120))
    elif index == 6:  # sunset sun and cactus
        c.circle(90, 70, 18, acc2)
        c.stroke([(48, 100), (48, 50)], 12, leafc)
        c.stroke([(48, 76), (34, 70), (34, 58)], 8, leafc)
    else:  # iceberg
        c.poly([(28, 100), (50, 46), (66, 60), (82, 36), (102, 100)], rgb(235, 248, 255))
        c.poly([(50, 46), (66, 60), (60, 100), (40, 100)], rgb(190, 225, 245), width=0)


def badge(index, theme):
    c = Canvas(128, line=4)
    sky, water = c255(theme["SkyColor"]), c255(theme["Rooms"][0]["WaterColor"])
    c.rrect(6, 6, 122, 122, 22, sky, width=5)
    c.d.rectangle([10 * S, 86 * S, 118 * S, 104 * S], fill=water)
    c.d.rounded_rectangle([10 * S, 90 * S, 118 * S, 118 * S], radius=18 * S, fill=water)
    for x in range(18, 112, 22):
        c.stroke(arc_pts(x + 6, 96, 6, 200, 340, 8), 2, mix(water, WHITE, 0.6))
    motif(c, index, theme["Palette"])
    c.rrect(6, 6, 122, 122, 22, None, width=5)
    return c.finish(outline=2)


def logo():
    c = Canvas(512, 256, line=6)
    font = ImageFont.truetype(FONT, 92 * S)
    colours = [rgb(255, 98, 168), rgb(255, 188, 0), rgb(56, 176, 76), rgb(36, 160, 228),
               rgb(138, 66, 204), rgb(255, 110, 20), rgb(228, 36, 48), rgb(40, 204, 222)]
    for i, x in enumerate(range(36, 476, 56)):
        c.rrect(x, 168, x + 46, 210, 10, colours[i], width=5)
        c.rrect(x + 6, 172, x + 40, 182, 5, mix(colours[i], WHITE, 0.45), width=0)
    x = 28
    for i, ch in enumerate("TILEFALL"):
        y = 40 + (8 if i % 2 else 0)
        c.d.text((x * S, y * S), ch, font=font, fill=colours[i], stroke_width=7 * S, stroke_fill=INK)
        x += font.getlength(ch) / S - 2
    return c.finish(outline=5)


def coin():
    c = Canvas(128, line=5)
    c.circle(64, 64, 56, rgb(240, 170, 20))
    c.circle(64, 64, 42, rgb(255, 204, 40), width=3)
    c.poly(star_pts(64, 66, 26, 11), rgb(255, 236, 140), width=3)
    c.shine(42, 40, 10, 7)
    return c.finish(outline=2)


def arrow():
    c = Canvas(128, line=5)
    c.poly([(44, 10), (84, 10), (84, 62), (110, 62), (64, 118), (18, 62), (44, 62)], rgb(255, 214, 40))
    c.shine(60, 30, 6, 14)
    return c.finish(outline=2)


def joystick_ring():
    """The joystick's base: a soft white rim over a faint fill, tinted by the game at run time."""
    size = 256
    img = Image.new("RGBA", (size * S, size * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    r, rim = 120 * S, 12 * S
    c = size * S / 2
    # A faint dark halo keeps the white rim readable over the white tiles.
    d.ellipse([c - r - 3 * S, c - r - 3 * S, c + r + 3 * S, c + r + 3 * S], outline=(20, 16, 32, 70), width=rim + 6 * S)
    img = img.filter(ImageFilter.GaussianBlur(3 * S))
    d = ImageDraw.Draw(img)
    d.ellipse([c - r, c - r, c + r, c + r], fill=(255, 255, 255, 56))
    d.ellipse([c - r, c - r, c + r, c + r], outline=(255, 255, 255, 235), width=rim)
    return img.filter(ImageFilter.GaussianBlur(1 * S)).resize((size, size), Image.LANCZOS)


def joystick_handle():
    """The knob under the finger: solid white with a soft shadow below it."""
    size = 128
    img = Image.new("RGBA", (size * S, size * S), (0, 0, 0, 0))
    c = size * S / 2
    r = 50 * S
    shadow = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(shadow).ellipse([c - r, c - r + 5 * S, c + r, c + r + 5 * S], fill=(20, 16, 32, 120))
    img.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(5 * S)))
    d = ImageDraw.Draw(img)
    d.ellipse([c - r, c - r, c + r, c + r], fill=(255, 255, 255, 255))
    d.ellipse([c - r + 6 * S, c - r + 6 * S, c + r - 6 * S, c + r - 6 * S], fill=(246, 246, 250, 255))
    return img.resize((size, size), Image.LANCZOS)


# ---------------------------------------------------------------- interface

# Sliced sprites keep everything that is not a straight edge inside the outer quarter on each
# side (the engine's default slice), so the stretched middle rows and columns are all alike.
UI_LIP = (176, 176, 186, 255)   # the darker lower edge of buttons, tinted with them
UI_FACE = (242, 242, 246, 255)  # a touch under white so the top highlight can show


def big(w, h=None):
    h = h or w
    img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def rr(d, x0, y0, x1, y1, radius, fill):
    d.rounded_rectangle([x0 * S, y0 * S, x1 * S, y1 * S], radius=radius * S, fill=fill)


def small(img, w, h=None):
    return img.resize((w, h or w), Image.LANCZOS)


def ui_panel():
    img, d = big(128)
    rr(d, 2, 2, 126, 126, 26, (212, 216, 226, 255))
    rr(d, 4, 4, 124, 124, 24, WHITE)
    return small(img, 128)


def ui_button():
    img, d = big(128)
    rr(d, 2, 2, 126, 126, 22, UI_LIP)
    rr(d, 2, 2, 126, 112, 18, UI_FACE)
    rr(d, 11, 7, 117, 19, 6, WHITE)
    return small(img, 128)


def ui_circle():
    img, d = big(128)
    d.ellipse([6 * S, 8 * S, 122 * S, 124 * S], fill=UI_LIP)
    d.ellipse([6 * S, 3 * S, 122 * S, 115 * S], fill=UI_FACE)
    d.ellipse([30 * S, 10 * S, 98 * S, 34 * S], fill=WHITE)
    return small(img, 128)


def ui_shadow():
    """Black with the blob in alpha only: the tint's alpha is the shadow's strength."""
    mask = Image.new("L", (128 * S, 128 * S), 0)
    ImageDraw.Draw(mask).rounded_rectangle([15 * S, 15 * S, 113 * S, 113 * S], radius=14 * S, fill=255)
    mask = mask.filter(ImageFilter.GaussianBlur(4.5 * S))
    img = Image.new("RGBA", mask.size, (0, 0, 0, 255))
    img.putalpha(mask)
    return small(img, 128)


def icon_finish(c, outline=5):
    """The glyph in white over a soft dark rim, so it reads on any tint."""
    alpha = c.img.getchannel("A")
    grown = alpha.filter(ImageFilter.GaussianBlur(outline * S * 0.6)).point(lambda v: 255 if v > 6 else 0)
    grown = grown.filter(ImageFilter.GaussianBlur(1.2 * S)).point(lambda v: v * 220 // 255)
    out = Image.new("RGBA", c.img.size, INK)
    out.putalpha(grown)
    out.alpha_composite(c.img)
    return out.resize((c.w, c.h), Image.LANCZOS)


CLEAR = (0, 0, 0, 0)


def icon_settings():
    c = Canvas(128)
    teeth, r_out, r_in = 8, 52, 40
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4) + 360 / (teeth * 8))
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append((64 + r * math.cos(a), 64 + r * math.sin(a)))
    c.poly(pts, WHITE, width=0)
    c.circle(64, 64, 41, WHITE, width=0)
    c.circle(64, 64, 17, CLEAR, width=0)
    return icon_finish(c)


def icon_close():
    c = Canvas(128)
    c.stroke([(30, 30), (98, 98)], 22, WHITE)
    c.stroke([(98, 30), (30, 98)], 22, WHITE)
    return icon_finish(c)


def phone_with_waves(c):
    c.rrect(44, 18, 84, 110, 10, WHITE, width=0)
    c.rrect(50, 28, 78, 92, 4, (196, 200, 212, 255), width=0)
    c.circle(64, 101, 4, (196, 200, 212, 255), width=0)
    for side in (-1, 1):
        for k, r in enumerate((14, 26)):
            cx = 64 + side * 26
            a0, a1 = (-40, 40) if side > 0 else (140, 220)
            c.stroke(arc_pts(cx - side * 6, 64, r, a0, a1, 12), 6 if k == 0 else 5, WHITE)


def icon_vibration():
    c = Canvas(128)
    phone_with_waves(c)
    return icon_finish(c)


def icon_vibration_off():
    c = Canvas(128)
    phone_with_waves(c)
    c.stroke([(22, 22), (106, 106)], 22, CLEAR)
    c.stroke([(24, 24), (104, 104)], 10, WHITE)
    return icon_finish(c)


def icon_music():
    c = Canvas(128)
    heads = [(42, 96), (92, 84)]
    for x, y in heads:
        pts = [(x + 17 * math.cos(t) * math.cos(-0.45) - 12 * math.sin(t) * math.sin(-0.45),
                y + 17 * math.cos(t) * math.sin(-0.45) + 12 * math.sin(t) * math.cos(-0.45))
               for t in (i * 2 * math.pi / 40 for i in range(40))]
        c.poly(pts, WHITE, width=0)
    c.poly([(49, 94), (57, 94), (57, 34), (49, 36)], WHITE, width=0)
    c.poly([(99, 82), (107, 82), (107, 22), (99, 24)], WHITE, width=0)
    c.poly([(49, 26), (107, 12), (107, 28), (49, 42)], WHITE, width=0)
    return icon_finish(c)


def icon_sound():
    c = Canvas(128)
    c.poly([(16, 48), (38, 48), (66, 22), (66, 106), (38, 80), (16, 80)], WHITE, width=0)
    for r, w in ((18, 8), (34, 8)):
        c.stroke(arc_pts(70, 64, r, -45, 45, 16), w, WHITE)
    return icon_finish(c)


def icon_consent():
    """A shield with a tick: the terms agreed to, not the settings."""
    c = Canvas(128)
    side = [(104, 28), (104, 60), (98, 80), (86, 98), (64, 116)]
    c.poly([(64, 12)] + side + [(128 - x, y) for x, y in reversed(side)], WHITE, width=0)
    c.stroke([(42, 62), (58, 80), (88, 44)], 14, CLEAR)
    return icon_finish(c)


def toggle(on):
    img, d = big(256, 128)
    base = (60, 186, 84, 255) if on else (160, 166, 180, 255)
    lip = mix(base, (0, 0, 0, 255), 0.28)
    rr(d, 8, 14, 248, 120, 53, INK)
    rr(d, 12, 18, 244, 116, 49, lip)
    rr(d, 12, 18, 244, 108, 45, base)
    rr(d, 34, 26, 222, 40, 7, mix(base, WHITE, 0.35))
    kx = 188 if on else 68
    shadow = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(shadow).ellipse([(kx - 42) * S, 28 * S, (kx + 42) * S, 112 * S], fill=(20, 16, 32, 110))
    img.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(3 * S)))
    d = ImageDraw.Draw(img)
    d.ellipse([(kx - 42) * S, 20 * S, (kx + 42) * S, 104 * S], fill=(208, 212, 222, 255))
    d.ellipse([(kx - 42) * S, 20 * S, (kx + 42) * S, 98 * S], fill=WHITE)
    return small(img, 256, 128)


def hand():
    """A pointing hand, index finger up, as a tutorial finger."""
    c = Canvas(128, line=3)
    c.rrect(44, 6, 66, 84, 11, WHITE, width=0)  # index finger
    c.rrect(38, 50, 104, 112, 20, WHITE, width=0)  # fist
    for x, y in ((74, 58), (87, 60), (98, 66)):  # curled fingers' knuckles
        c.circle(x, y, 9, WHITE, width=0)
    c.stroke([(66, 52), (66, 74)], 3)
    for x in (81, 93):
        c.stroke([(x, 62), (x, 74)], 3)
    c.stroke([(34, 70), (64, 90)], 22)  # thumb folded across, outlined inside the fist
    c.stroke([(34, 70), (64, 90)], 16, WHITE)
    c.rrect(50, 11, 60, 24, 4, (226, 228, 238, 255), width=0)  # fingernail
    c.rrect(40, 106, 102, 124, 5, (176, 206, 246, 255))  # cuff
    return c.finish(outline=4)


def icon_check():
    c = Canvas(128)
    c.stroke([(28, 68), (54, 94), (102, 38)], 22, WHITE)
    return icon_finish(c)


def icon_star():
    c = Canvas(128)
    c.poly(star_pts(64, 68, 56, 24), WHITE, width=0)
    return icon_finish(c)


def icon_star_lit(lit):
    """The rate-us stars: gold when lit, a pale grey when not, both with the dark outline."""
    c = Canvas(128)
    c.poly(star_pts(64, 68, 56, 24), rgb(255, 196, 40) if lit else rgb(196, 192, 206), width=6)
    return c.finish()


UI = {
    "Panel": ui_panel, "Button": ui_button, "Circle": ui_circle, "Shadow": ui_shadow,
    "Icon_Settings": icon_settings, "Icon_Close": icon_close, "Icon_Vibration": icon_vibration,
    "Icon_VibrationOff": icon_vibration_off, "Icon_Music": icon_music, "Icon_Sound": icon_sound,
    "Icon_Consent": icon_consent, "Icon_Check": icon_check, "Icon_Star": icon_star,
    "Toggle_On": lambda: toggle(True), "Toggle_Off": lambda: toggle(False), "Hand": hand,
    "Icon_StarOn": lambda: icon_star_lit(True), "Icon_StarOff": lambda: icon_star_lit(False),
}


# ---------------------------------------------------------------- shop

def read_skins():
    with open(os.path.join(ROOT, "data", "Skins.json")) as f:
        text = "".join(line for line in f if not line.lstrip().startswith("//"))
    return json.loads(text)["Skins"]


def read_shop_sprites():
    """The sprite names the catalogue binds to each item: (ShopSprite, RewardSprite, Name)."""
    with open(os.path.join(ROOT, "data", "Shop.json")) as f:
        shop = json.load(f)
    out = []
    for shop_data in shop["Shops"]["ShopData"]["valueData"]:
        for item in shop_data["m_Items"]:
            out.append((item["ShopSprite"], item["RewardSprite"], item["Name"]))
        for tab in shop_data["m_ShopTabData"]["Tabs"]["valueData"]:
            out.append((tab["Colors"]["RVButtonSprite"], "", ""))
    return out


def c255f(col):
    return tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in col[:3]) + (255,)


def skin_figure(look, size=256):
    """The skin standing, front view: the same parts and colours the 3D figure has."""
    c = Canvas(size, line=5 * size / 256)
    k = size / 256
    skin, shirt, pants, shoes = (c255f(look[n]) for n in ("SkinColor", "Shirt", "Pants", "Shoes"))
    pattern = look.get("Pattern", 0)
    pcol = c255f(look.get("PatternColor", [1, 1, 1, 1]))
    # legs and shoes
    for side in (-1, 1):
        x = 128 + side * 22
        c.rrect((x - 16) * k, 160 * k, (x + 16) * k, 222 * k, 14 * k, pants)
        c.ellipse((x + side * 4) * k, 226 * k, 22 * k, 12 * k, shoes)
    # arms
    for side in (-1, 1):
        x = 128 + side * 58
        c.rrect((x - 14) * k, 98 * k, (x + 14) * k, 150 * k, 13 * k, shirt)
        c.circle(x * k, 160 * k, 13 * k, skin)
    # body with its pattern
    c.rrect(80 * k, 90 * k, 176 * k, 176 * k, 30 * k, shirt)
    if pattern:
        layer = Canvas(size, line=0)
        if pattern == 1:  # stripes
            for y in range(96, 176, 20):
                layer.d.rectangle([0, y * k * S, size * S, (y + 9) * k * S], fill=pcol)
        elif pattern == 2:  # dots
            for y in range(102, 176, 22):
                for x in range(90, 176, 22):
                    layer.circle(x * k, y * k, 5 * k, pcol, width=0)
        else:  # a wide band and a star
            layer.d.rectangle([0, 120 * k * S, size * S, 142 * k * S], fill=pcol)
        mask = Image.new("L", c.img.size, 0)
        ImageDraw.Draw(mask).rounded_rectangle([84 * k * S, 94 * k * S, 172 * k * S, 172 * k * S],
                                               radius=27 * k * S, fill=255)
        layer.img.putalpha(ImageChops.multiply(layer.img.getchannel("A"), mask))
        c.img.alpha_composite(layer.img)
    if look.get("IsUseNumber"):
        font = ImageFont.truetype(FONT, int(30 * k * S))
        ncol = c255f(look.get("NumberColor", [1, 1, 1, 1]))
        c.d.text((128 * k * S, 134 * k * S), "7", font=font, fill=ncol, anchor="mm")
    # head and face
    c.circle(128 * k, 58 * k, 40 * k, skin)
    for side in (-1, 1):
        c.circle((128 + side * 14) * k, 58 * k, 6 * k, (28, 24, 36, 255), width=0)
    c.shine(112 * k, 40 * k, 10 * k, 7 * k)
    return c.finish(outline=3 * k)


def shop_item_panel():
    """The slot's card, white so the rarity's panel colour tints it; sliced."""
    img, d = big(128)
    rr(d, 2, 4, 126, 126, 24, (205, 208, 220, 255))
    rr(d, 2, 2, 126, 120, 24, WHITE)
    rr(d, 10, 8, 118, 26, 10, (255, 255, 255, 255))
    return small(img, 128)


def shop_frame(dashed):
    """A ring around the card: solid for the worn item, dashed for a previewed one."""
    img, d = big(128)
    d.rounded_rectangle([3 * S, 3 * S, 125 * S, 125 * S], radius=26 * S, outline=WHITE, width=9 * S)
    if dashed:
        cut = Image.new("L", img.size, 255)
        cd = ImageDraw.Draw(cut)
        for t in range(0, 128, 24):
            cd.rectangle([(t + 14) * S, 0, (t + 24) * S, 128 * S], fill=0)
            cd.rectangle([0, (t + 14) * S, 128 * S, (t + 24) * S], fill=0)
        # keep the corners whole so the slice stays clean
        cd.rectangle([0, 0, 32 * S, 32 * S], fill=255)
        cd.rectangle([96 * S, 0, 128 * S, 32 * S], fill=255)
        cd.rectangle([0, 96 * S, 32 * S, 128 * S], fill=255)
        cd.rectangle([96 * S, 96 * S, 128 * S, 128 * S], fill=255)
        img.putalpha(ImageChops.multiply(img.getchannel("A"), cut))
    return small(img, 128)


def shop_question():
    c = Canvas(128)
    font = ImageFont.truetype(FONT, 104 * S)
    c.d.text((64 * S, 66 * S), "?", font=font, fill=WHITE, anchor="mm", stroke_width=6 * S, stroke_fill=INK)
    return c.finish(outline=3)


def shop_video_badge(with_coin):
    """A reward video: a play sign on a screen, with a coin for the coin-paying video."""
    c = Canvas(128)
    c.rrect(12, 26, 116, 102, 18, rgb(255, 84, 120))
    c.rrect(20, 32, 108, 48, 8, rgb(255, 150, 176), width=0)
    c.poly([(52, 44), (52, 86), (88, 65)], WHITE, width=4)
    if with_coin:
        c.circle(100, 96, 22, rgb(240, 170, 20), width=4)
        c.circle(100, 96, 14, rgb(255, 214, 60), width=0)
    else:
        c.poly(star_pts(100, 96, 22, 10), rgb(255, 214, 40), width=4)
    return c.finish(outline=3)


def shop_lock():
    c = Canvas(128)
    c.stroke([(40, 60), (40, 40), (64, 20), (88, 40), (88, 60)], 14, INK)
    c.stroke([(40, 60), (40, 40), (64, 20), (88, 40), (88, 60)], 7, rgb(200, 204, 216))
    c.rrect(28, 56, 100, 116, 14, rgb(255, 196, 40))
    c.circle(64, 82, 9, INK, width=0)
    c.rrect(60, 84, 68, 102, 3, INK, width=0)
    return c.finish(outline=3)


def shop_notification():
    c = Canvas(128)
    c.circle(64, 64, 52, rgb(236, 52, 64))
    c.rrect(56, 28, 72, 80, 7, WHITE, width=0)
    c.circle(64, 96, 9, WHITE, width=0)
    return c.finish(outline=3)


def shop_tab():
    """A tab's pill: white, tinted with the tab's panel colour; sliced."""
    img, d = big(128)
    rr(d, 2, 2, 126, 126, 30, (200, 204, 216, 255))
    rr(d, 2, 2, 126, 116, 30, WHITE)
    return small(img, 128)


def shop_icon():
    """The entry button's picture: a shirt on a hanger."""
    c = Canvas(128)
    c.stroke([(64, 30), (64, 18), (74, 12)], 5)
    c.poly([(28, 40), (50, 30), (64, 38), (78, 30), (100, 40), (116, 64), (98, 74), (94, 64), (94, 112),
            (34, 112), (34, 64), (30, 74), (12, 64)], WHITE, width=0)
    c.stroke([(50, 30), (64, 48), (78, 30)], 5)
    return icon_finish(c)


def shop_images():
    out = {}
    looks = {s["Name"]: s for s in read_skins()}
    for shop_sprite, reward_sprite, name in read_shop_sprites():
        if not name:
            continue
        look = looks.get(name)
        if look is None:
            continue
        out[f"{shop_sprite}.png"] = skin_figure(look, 256)
        if reward_sprite:
            out[f"{reward_sprite}.png"] = skin_figure(look, 256)
    out["Shop/RVButton_Random.png"] = shop_video_badge(False)
    out["Shop/RVButton_Coins.png"] = shop_video_badge(True)
    out["Shop/Item_Panel.png"] = shop_item_panel()
    out["Shop/Frame_Selected.png"] = shop_frame(False)
    out["Shop/Frame_Possible.png"] = shop_frame(True)
    out["Shop/Question_Mark.png"] = shop_question()
    out["Shop/Lock.png"] = shop_lock()
    out["Shop/Notification.png"] = shop_notification()
    out["Shop/Tab.png"] = shop_tab()
    out["Shop/Icon_Shop.png"] = shop_icon()
    return out


# ---------------------------------------------------------------- level-complete screen

def ui_disc():
    """A flat white disc: tinted and radially filled into the multiplier dial's sectors."""
    img, d = big(256)
    d.ellipse([2 * S, 2 * S, 254 * S, 254 * S], fill=WHITE)
    return small(img, 256)


def icon_video():
    c = Canvas(128)
    c.rrect(14, 34, 86, 94, 12, WHITE, width=0)
    c.poly([(90, 56), (116, 40), (116, 88), (90, 72)], WHITE, width=0)
    return icon_finish(c)


def all_images():
    out = {}
    for folder, pics in PICTURES.items():
        for name, fn in pics.items():
            out[f"{folder}/{name}.png"] = fn()
    for i, theme in enumerate(read_themes()[:8]):
        out[f"Preview_Theme{i + 1}.png"] = badge(i, theme)
    out["Logo.png"] = logo()
    out["Coin.png"] = coin()
    out["Arrow.png"] = arrow()
    out["Joystick/Ring.png"] = joystick_ring()
    out["Joystick/Handle.png"] = joystick_handle()
    for name, fn in UI.items():
        out[f"UI/{name}.png"] = fn()
    out.update(shop_images())
    out["UI/Disc.png"] = ui_disc()
    out["UI/Icon_Video.png"] = icon_video()
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--out", default=os.path.join(ROOT, "data", "sprites"))
    args = ap.parse_args()
    images = all_images()
    if args.check:
        bad = []
        for rel, img in sorted(images.items()):
            path = os.path.join(args.out, rel)
            try:
                with Image.open(path) as disk:
                    disk = disk.convert("RGBA")
                    same = disk.size == img.size and ImageChops.difference(disk, img).getbbox() is None
            except OSError:
                same = False
            if not same:
                bad.append(rel)
        for rel in bad:
            print(f"art differs from its drawing: {rel}", file=sys.stderr)
        return 1 if bad else 0
    for rel, img in sorted(images.items()):
        path = os.path.join(args.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        img.save(path, optimize=False, compress_level=9)
    print(f"wrote {len(images)} images to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
