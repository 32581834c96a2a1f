#!/usr/bin/env python3
# Draws the six profile pictures (survivors of the night shift) as 256 px PNGs from flat shapes,
# in the game's low-poly palette. Run it from this folder after changing a face; the PNGs are
# committed so the game never runs this.
import math, struct, zlib

S = 256

def png(path, px):
    raw = b''.join(b'\x00' + bytes(px[y * S * 4:(y + 1) * S * 4]) for y in range(S))
    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', S, S, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r

def ellipse(cx, cy, rx, ry):
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry)

def box(cx, cy, hx, hy, r=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - hx + r, abs(y - cy) - hy + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d

def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)

def cut(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))

def inter(a, b):
    return lambda x, y: max(a(x, y), b(x, y))

def draw(layers):
    px = bytearray(S * S * 4)
    clip = circle(0.5, 0.5, 0.49)
    for j in range(S):
        for i in range(S):
            x, y = (i + 0.5) / S, (j + 0.5) / S   # y down
            r = g = b = a = 0.0
            for shape, col in layers:
                cov = min(max(0.5 - shape(x, y) * S, 0.0), 1.0)
                if cov <= 0:
                    continue
                r, g, b = [c0 * (1 - cov) + c1 / 255 * cov for c0, c1 in zip((r, g, b), col)]
                a = a + (1 - a) * cov
            edge = min(max(0.5 - clip(x, y) * S, 0.0), 1.0)
            k = (j * S + i) * 4
            px[k:k + 4] = bytes(int(min(max(v, 0), 1) * 255 + 0.5) for v in (r, g, b, a * edge))
    return px

def face(bg, skin, hair_shapes, extra=(), eyes=(40, 30, 30)):
    head = ellipse(0.5, 0.47, 0.19, 0.22)
    neck = box(0.5, 0.72, 0.08, 0.08)
    body = ellipse(0.5, 1.02, 0.36, 0.26)
    shade = tuple(int(c * 0.82) for c in skin)
    layers = [(circle(0.5, 0.5, 0.5), bg), (body, (58, 72, 60)), (neck, shade), (head, skin)]
    layers += hair_shapes
    layers += [(circle(0.43, 0.48, 0.022), eyes), (circle(0.57, 0.48, 0.022), eyes),
               (box(0.5, 0.6, 0.05, 0.008, 0.008), shade)]
    layers += list(extra)
    return layers

avatars = [
    # 1: cap and stubble, the night guard
    face((62, 92, 128), (224, 182, 146),
         [(inter(ellipse(0.5, 0.36, 0.21, 0.14), box(0.5, 0.3, 0.3, 0.1)), (40, 48, 70)),
          (box(0.56, 0.38, 0.2, 0.025, 0.02), (30, 36, 54))],
         [(inter(ellipse(0.5, 0.6, 0.17, 0.1), box(0.5, 0.66, 0.2, 0.05)), (150, 118, 96))]),
    # 2: long red hair
    face((128, 70, 70), (236, 198, 170),
         [(cut(union(ellipse(0.5, 0.42, 0.25, 0.24), box(0.5, 0.6, 0.24, 0.12, 0.06)), ellipse(0.5, 0.54, 0.16, 0.2)),
           (176, 72, 40))]),
    # 3: helmet and goggles
    face((86, 110, 70), (190, 140, 104),
         [(inter(ellipse(0.5, 0.38, 0.23, 0.19), box(0.5, 0.3, 0.3, 0.12)), (96, 104, 66)),
          (box(0.5, 0.42, 0.2, 0.045, 0.04), (30, 30, 30))],
         [(circle(0.42, 0.42, 0.04), (120, 200, 220)), (circle(0.58, 0.42, 0.04), (120, 200, 220))]),
    # 4: grey beard
    face((90, 80, 118), (214, 170, 136),
         [(inter(ellipse(0.5, 0.36, 0.2, 0.14), box(0.5, 0.3, 0.3, 0.08)), (170, 170, 176))],
         [(cut(ellipse(0.5, 0.64, 0.18, 0.14), box(0.5, 0.52, 0.2, 0.05)), (180, 180, 186)),
          (box(0.5, 0.6, 0.045, 0.008, 0.008), (90, 70, 60))]),
    # 5: hood
    face((60, 60, 66), (150, 110, 84),
         [(cut(ellipse(0.5, 0.47, 0.27, 0.29), ellipse(0.5, 0.53, 0.17, 0.21)), (120, 40, 40))]),
    # 6: short dark hair and a scar
    face((120, 110, 60), (200, 156, 120),
         [(inter(ellipse(0.5, 0.4, 0.2, 0.2), box(0.5, 0.3, 0.3, 0.09)), (36, 30, 28))],
         [(box(0.6, 0.53, 0.006, 0.05, 0.004), (150, 70, 60))]),
]

for n, layers in enumerate(avatars, 1):
    png('avatar%d.png' % n, draw(layers))
