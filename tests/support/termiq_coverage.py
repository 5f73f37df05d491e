"""The measurement layer's documented coverage of a region, for the python3
references: points clamped into the frame, then per shape code 0 point,
1 rectangle, 2 line, 3 ellipse, 4 polygon, 5 circle; pixels listed rows
outermost, a line in walking order."""


def walk(a, b):
    (x0, y0), (x1, y1) = a, b
    dx, dy = x1 - x0, y1 - y0
    n = max(abs(dx), abs(dy))
    if n == 0:
        return [a]
    out = []
    for i in range(n + 1):
        if abs(dx) >= abs(dy):
            out.append((x0 + (i if dx > 0 else -i), y0 + (2 * i * dy + n) // (2 * n)))
        else:
            out.append((x0 + (2 * i * dx + n) // (2 * n), y0 + (i if dy > 0 else -i)))
    return out


def cover(shape, pts, w, h):
    pts = [(min(max(x, 0), w - 1), min(max(y, 0), h - 1)) for x, y in pts]
    if shape == 0:
        return [pts[0]]
    if shape == 1:
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        return [(x, y) for y in range(min(ys), max(ys) + 1) for x in range(min(xs), max(xs) + 1)]
    if shape == 2:
        return walk(pts[0], pts[1])
    if shape in (3, 5):
        (cx, cy), a, b = pts[0], abs(pts[1][0] - pts[0][0]), abs(pts[2][1] - pts[0][1])
        out = []
        for y in range(max(0, cy - b), min(h - 1, cy + b) + 1):
            for x in range(max(0, cx - a), min(w - 1, cx + a) + 1):
                dx, dy = x - cx, y - cy
                if a == 0 or b == 0:
                    ok = (a == 0 and dx == 0) or (b == 0 and dy == 0)
                else:
                    ok = dx * dx * b * b + dy * dy * a * a <= a * a * b * b
                if ok:
                    out.append((x, y))
        return out
    edge = set()
    for i in range(len(pts)):
        edge.update(walk(pts[i], pts[(i + 1) % len(pts)]))
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    out = []
    for y in range(min(ys), max(ys) + 1):
        for x in range(min(xs), max(xs) + 1):
            inside = False
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                if (ya > y) != (yb > y):
                    # x < xa + (y - ya)(xb - xa)/(yb - ya), in integers
                    lhs, rhs = (x - xa) * (yb - ya), (y - ya) * (xb - xa)
                    if (lhs < rhs) if yb > ya else (lhs > rhs):
                        inside = not inside
            if inside or (x, y) in edge:
                out.append((x, y))
    return out
