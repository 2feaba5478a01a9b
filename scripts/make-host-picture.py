#!/usr/bin/env python3
"""Draws the demo's host picture: the screen of a drawing program, as the menu finds it.

Usage: scripts/make-host-picture.py OUTPUT.png

The picture is 640 x 400 dots in the PC-9801's eight colours (numbered as the planes hold them:
1 blue, 2 red, 4 green). The host's text over it (tool names, a status line) is set up by
examples/host/host.txt.
"""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 640, 400
BLACK, BLUE, RED, MAGENTA, GREEN, CYAN, YELLOW, WHITE = range(8)
PALETTE = [(255 if c & 2 else 0, 255 if c & 4 else 0, 255 if c & 1 else 0) for c in range(8)]

dots = [[BLACK] * WIDTH for _ in range(HEIGHT)]


def dot(x, y, colour):
    if 0 <= x < WIDTH and 0 <= y < HEIGHT:
        dots[y][x] = colour


def box(x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            dot(x, y, colour)


def frame(x0, y0, x1, y1, colour):
    line(x0, y0, x1, y0, colour)
    line(x1, y0, x1, y1, colour)
    line(x1, y1, x0, y1, colour)
    line(x0, y1, x0, y0, colour)


def line(x0, y0, x1, y1, colour, dash=0):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        if dash and (i // dash) % 2:
            continue
        dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)


def circle(cx, cy, r, colour):
    for i in range(int(2 * math.pi * r * 2)):
        a = i / (2 * r)
        dot(round(cx + r * math.cos(a)), round(cy + r * math.sin(a)), colour)


def arrow_head(x, y, dx, dy, colour):
    for i in range(6):
        line(x, y, x - dx * 6 - dy * i // 2, y - dy * 6 - dx * i // 2, colour)
        line(x, y, x - dx * 6 + dy * i // 2, y - dy * 6 + dx * i // 2, colour)


def draw():
    # The title bar and the status line, under the host's text.
    box(0, 0, WIDTH - 1, 15, BLUE)
    box(0, 352, WIDTH - 1, 367, BLUE)
    # The tool palette at the left: one box of two text rows for each tool.
    for i in range(10):
        top = 24 + 32 * i
        box(2, top, 61, top + 29, BLUE)
        frame(2, top, 61, top + 29, CYAN)
    # The drawing sheet: its frame and a grid of dots.
    frame(72, 24, 631, 343, WHITE)
    for y in range(40, 343, 16):
        for x in range(88, 631, 16):
            dot(x, y, CYAN)
    # A beam on two supports under a distributed load, with its span dimensioned.
    box(140, 196, 580, 203, WHITE)
    for x in (160, 560):
        for i in range(18):
            line(x - i, 204 + i, x + i, 204 + i, GREEN)
        line(x - 24, 223, x + 24, 223, GREEN)
    for x in range(150, 575, 25):
        line(x, 150, x, 190, RED)
        arrow_head(x, 192, 0, 1, RED)
    line(150, 150, 570, 150, RED)
    line(160, 240, 160, 290, YELLOW)
    line(560, 240, 560, 290, YELLOW)
    line(162, 280, 558, 280, YELLOW)
    arrow_head(162, 280, -1, 0, YELLOW)
    arrow_head(558, 280, 1, 0, YELLOW)
    # A round section beside it, with its centre lines.
    circle(470, 90, 36, MAGENTA)
    circle(470, 90, 28, MAGENTA)
    line(420, 90, 520, 90, RED, dash=6)
    line(470, 40, 470, 140, RED, dash=6)


def png(path):
    raw = b''.join(b'\0' + bytes(row) for row in dots)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', WIDTH, HEIGHT, 8, 3, 0, 0, 0)))
        f.write(chunk(b'PLTE', b''.join(bytes(c) for c in PALETTE)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


draw()
png(sys.argv[1])
