#!/usr/bin/python3
"""Times ezdxf's streaming writer (r12writer) on the content of bench_drawing: 400,000 lines, and
100,000 plot stations (a leg line, a station insert with its label, a station point each).
r12writer has no call for inserts, so those records are made with its own tag helpers and written
to its stream, as its add_* calls do. Run by hand: /usr/bin/python3 drawing_write_ezdxf.py [folder]
"""
import math
import os
import sys
import tempfile
import time

from ezdxf.addons.r12writer import r12writer, dxf_tag, dxf_vertex, dxf_attribs

LINES = 400000
STATIONS = 100000


def stations():
    for i in range(STATIONS):
        t = i * 0.01
        x = 651234.567 + 37.125 * i + 5 * math.sin(t)
        y = 1512345.678 + 12.5 * math.cos(t) + 0.375 * i
        yield (x, y, 0.0), i % 10 == 0, math.fmod(i * 37.5, 180.0), "ST%d" % i


def write_lines(path):
    with r12writer(path) as dxf:
        for i in range(LINES):
            dxf.add_line((500000.125 + i * 0.731, 1500000.5 + i * 0.377, 0),
                         (500012.875 + i * 0.731, 1500003.25 + i * 0.377, 0), layer="Traverse_Line", color=5)


def write_plot(path):
    points = list(stations())
    with r12writer(path) as dxf:
        for i in range(len(points) - 1):
            dxf.add_line(points[i][0], points[i + 1][0], layer="Traverse_Line", color=1 if points[i][1] else 5)
        for at, control, rotation, name in points:
            record = ["0\nINSERT\n", dxf_attribs("Traverse_BM", 6), dxf_vertex(at), dxf_tag(2, "BM" if control else "TBM"),
                      dxf_tag(41, 6.0), dxf_tag(42, 6.0), dxf_tag(43, 6.0)]
            if not control:
                record.append(dxf_tag(50, rotation))
            record += [dxf_tag(66, 1), "0\nATTRIB\n", dxf_attribs("Traverse_BM", 5 if control else 6), dxf_vertex(at),
                       dxf_tag(40, 8.0 if control else 7.0), dxf_tag(1, name), dxf_tag(50, 90 - rotation),
                       dxf_tag(2, "BM" if control else "TBM"), dxf_tag(70, 0), "0\nSEQEND\n"]
            dxf.stream.write("".join(record))
            dxf.add_point(at, layer="Traverse_BM", color=5 if control else 6)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else tempfile.gettempdir()
    for name, job in (("lines", write_lines), ("plot", write_plot)):
        path = os.path.join(folder, "bench-ezdxf-%s.dxf" % name)
        start = time.perf_counter()
        job(path)
        seconds = time.perf_counter() - start
        size = os.path.getsize(path)
        print("ezdxf r12writer %-5s %8.0f ms  %6.1f MB  %6.1f MB/s" % (name, seconds * 1000, size / 1e6,
                                                                        size / 1e6 / seconds))
        os.remove(path)


main()
