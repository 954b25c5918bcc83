# raster.py -- shapes as pixel sets, painted in layers with cel shading and ink outlines.
import math


def ellipse(cx, cy, rx, ry):
    out = set()
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                out.add((x, y))
    return out


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def polygon(points):
    """Pixels whose centres lie inside the polygon (even-odd rule)."""
    out = set()
    ys = [p[1] for p in points]
    for y in range(int(min(ys)) - 1, int(max(ys)) + 2):
        py = y + 0.5
        crossings = []
        for i in range(len(points)):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
            if (y0 <= py < y1) or (y1 <= py < y0):
                crossings.append(x0 + (py - y0) * (x1 - x0) / (y1 - y0))
        crossings.sort()
        for a, b in zip(crossings[0::2], crossings[1::2]):
            for x in range(int(math.floor(a)), int(math.ceil(b)) + 1):
                if a <= x + 0.5 <= b:
                    out.add((x, y))
    return out


def capsule(p0, p1, r0, r1=None):
    """A thick segment with round ends, its radius going from r0 to r1."""
    r1 = r0 if r1 is None else r1
    (x0, y0), (x1, y1) = p0, p1
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9
    out = set()
    rmax = max(r0, r1)
    for y in range(int(min(y0, y1) - rmax) - 1, int(max(y0, y1) + rmax) + 2):
        for x in range(int(min(x0, x1) - rmax) - 1, int(max(x0, x1) + rmax) + 2):
            px, py = x + 0.5, y + 0.5
            t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
            r = r0 + (r1 - r0) * t
            if (px - x0 - t * dx) ** 2 + (py - y0 - t * dy) ** 2 <= r * r:
                out.add((x, y))
    return out


def stroke(points, r0, r1=None):
    """A thick polyline, tapering from r0 at the first point to r1 at the last."""
    r1 = r0 if r1 is None else r1
    out = set()
    n = len(points) - 1
    for i in range(n):
        a = r0 + (r1 - r0) * i / n
        b = r0 + (r1 - r0) * (i + 1) / n
        out |= capsule(points[i], points[i + 1], a, b)
    return out


def curve(p0, p1, p2, steps=12):
    """Points along a quadratic Bezier curve."""
    pts = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        pts.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                    u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))
    return pts


class Layer:
    def __init__(self, mask, ramp, group, light=2, shadow=2):
        self.mask = mask
        self.ramp = ramp      # (lit, base, shaded) colours
        self.group = group    # layers of one group get no ink line between them
        self.light = light    # width of the lit rim on the upper-left edges
        self.shadow = shadow  # width of the shaded band on the lower-right edges


class Scene:
    """Layers are painted in the order added, each over the earlier ones."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.layers = []

    def add(self, mask, ramp, group, light=2, shadow=2):
        self.layers.append(Layer(mask, ramp, group, light, shadow))

    def paint(self, image, ink):
        owner = {}
        for index, layer in enumerate(self.layers):
            for p in layer.mask:
                if 0 <= p[0] < self.width and 0 <= p[1] < self.height:
                    owner[p] = index
        for (x, y), index in owner.items():
            layer = self.layers[index]
            lit, base, shaded = layer.ramp
            # Light from the upper left: a pixel near the layer's upper-left edge is lit, one
            # near its lower-right edge is shaded; the layer's own full shape decides.
            colour = base
            if any((x + d, y + d) not in layer.mask for d in range(1, layer.shadow + 1)):
                colour = shaded
            if any((x - d, y - d) not in layer.mask for d in range(1, layer.light + 1)):
                colour = lit
            line = False
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                other = owner.get((x + dx, y + dy))
                if other is None:
                    line = True
                elif other > index and self.layers[other].group != layer.group:
                    line = True
            image.set(x, y, ink if line else colour)
