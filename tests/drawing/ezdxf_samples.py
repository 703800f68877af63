#!/usr/bin/python3
r"""Writes drawing files with ezdxf, reads each back with ezdxf and prints what the drawing
reader should make of it, in the form the reader tests print a drawing (model_dump.cpp):
layers with their colours, blocks with their entities, then each layer's entity lists.
Files are read with ezdxf's default settings, names and texts taken through decode_dxf_unicode.

usage: ezdxf_samples.py FOLDER
Files: r12.dxf (handles on), r12-nohandles.dxf ($HANDLING 0), r12writer.dxf (an ENTITIES section
alone), r2000.dxf (with a CLASSES section), and names and texts beyond ASCII in r12-cp874.dxf
(Windows-874), r2000-cp1252.dxf (Windows-1252) and r2018.dxf (UTF-8), each with a \U+XXXX
escape typed into a text.
"""
import math
import os
import sys

import ezdxf
from ezdxf.addons import r12writer
from ezdxf.lldxf.encoding import decode_dxf_unicode

LAYOUT_BLOCKS = ("$model_space", "$paper_space", "*model_space", "*paper_space")


def txt(s):
    return decode_dxf_unicode(s)


def num(v):
    s = "%.3f" % v
    return "0.000" if s == "-0.000" else s


def pt(p):
    p = tuple(p) + (0.0,) * (3 - len(tuple(p)))
    return " ".join(num(c) for c in p[:3])


def unit(v):
    m = math.sqrt(sum(c * c for c in v))
    return tuple(c / m for c in v) if m > 0 else (0.0, 0.0, 1.0)


def add_entities(space, doc, with_blocks):
    space.add_line((10.25, 20.5, 0), (30.125, -40.75, 1.5), dxfattribs={"layer": "Lines", "color": 1})
    space.add_line((0, 0), (5, 5), dxfattribs={"layer": "Lines"})
    space.add_circle((100.5, 200.25), 7.5, dxfattribs={"layer": "Shapes", "color": 3})
    space.add_circle((1, 2, 3), 4, dxfattribs={"layer": "Shapes", "extrusion": (0, 0, -1)})
    space.add_arc((50, 60), 12.5, 10, 200, dxfattribs={"layer": "Shapes", "color": 5})
    space.add_arc((-50, 60), 2.25, 300, 45, dxfattribs={"layer": "Shapes"})
    space.add_point((7.125, 8.25, 0.5), dxfattribs={"layer": "Points", "color": 6})
    space.add_text("Station A", dxfattribs={"layer": "Texts", "height": 2.5, "insert": (3, 4)})
    t = space.add_text("Right", dxfattribs={"layer": "Texts", "height": 1.25, "color": 2})
    t.set_pos((20, 30), (40, 30), align="RIGHT")
    space.add_polyline2d([(0, 0), (10, 0), (10, 10), (0, 10)], close=True, dxfattribs={"layer": "Polylines"})
    space.add_polyline2d([(0, 0), (5, 1), (7, 3)], dxfattribs={"layer": "Polylines", "color": 4})
    space.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6), (0, 0, 0)], dxfattribs={"layer": "Polylines"})
    space.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (1, 1, 1)], dxfattribs={"layer": "Faces"})
    space.add_3dface([(0, 0, 0), (2, 0, 0), (2, 2, 0), (0, 2, 0)], dxfattribs={"layer": "Faces", "color": 1})
    space.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)], dxfattribs={"layer": "Faces", "thickness": 2.5})
    mesh = space.add_polymesh(size=(3, 4), dxfattribs={"layer": "Meshes", "color": 5})
    for i in range(3):
        for j in range(4):
            mesh.set_mesh_vertex((i, j), (i * 10, j * 10, i * j))
    face = space.add_polyface(dxfattribs={"layer": "Meshes"})
    face.append_faces([[(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)], [(0, 0, 0), (1, 0, 0), (0.5, 0.5, 2)]])
    if not with_blocks:
        return
    bm = doc.blocks.new("BM", base_point=(0, 0))
    bm.add_circle((0, 0), 1, dxfattribs={"color": 1})
    bm.add_line((-1, 0), (1, 0))
    bm.add_attdef("NAME", (0, 1.5), dxfattribs={"height": 0.5, "prompt": "Station name"})
    mark = doc.blocks.new("MARK", base_point=(1, 1))
    mark.add_arc((1, 1), 0.5, 30, 300, dxfattribs={"color": 2})
    mark.add_blockref("BM", (1, 1), dxfattribs={"xscale": 0.5, "yscale": 0.5})
    for i, name in enumerate(("P1", "P2", "P3")):
        ref = space.add_blockref("BM", (100 + 10 * i, 50), dxfattribs={"layer": "Stations", "rotation": 30 * i,
                                                                      "xscale": 6, "yscale": 6, "zscale": 6})
        ref.add_attrib("NAME", name, (100 + 10 * i, 52), dxfattribs={"height": 2, "color": 5})
        ref.add_attrib("KIND", "BM", (100 + 10 * i, 54), dxfattribs={"height": 1.5, "flags": 1})
    space.add_blockref("MARK", (5, 5), dxfattribs={"layer": "Stations", "color": 4})


def make_files(folder):
    doc = ezdxf.new("R12")
    for name, colour in (("Lines", 1), ("Shapes", 3), ("Texts", 7), ("Stations", 5), ("Faces", 2)):
        doc.layers.add(name, color=colour)
    # A layer switched off: its colour number is negative.
    doc.layers.get("Faces").off()
    add_entities(doc.modelspace(), doc, True)
    doc.saveas(os.path.join(folder, "r12.dxf"))

    doc = ezdxf.new("R12")
    doc.header["$HANDLING"] = 0
    doc.layers.add("Lines", color=2)
    add_entities(doc.modelspace(), doc, True)
    doc.saveas(os.path.join(folder, "r12-nohandles.dxf"))

    with r12writer(os.path.join(folder, "r12writer.dxf")) as w:
        w.add_line((0, 0), (17.5, 0.25), layer="Lines", color=1)
        w.add_circle((3, 4), 2.5, layer="Shapes")
        w.add_arc((3, 4), 1.5, start=20, end=160, layer="Shapes", color=2)
        w.add_point((1, 2, 3))
        w.add_polyline([(0, 0, 0), (1, 1, 1), (2, 0, 0.5)], layer="Polylines")
        w.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)], layer="Faces")
        w.add_solid([(0, 0), (2, 0), (0, 2)], layer="Faces", color=3)
        w.add_text("Quandrelite", insert=(2, 3), height=1.5, layer="Texts")

    doc = ezdxf.new("R2000")
    doc.layers.add("Lines", color=1)
    msp = doc.modelspace()
    msp.add_line((1, 2), (3, 4), dxfattribs={"layer": "Lines"})
    msp.add_circle((5, 6), 7, dxfattribs={"layer": "Shapes", "color": 3})
    msp.add_arc((5, 6), 2, 0, 90)
    blk = doc.blocks.new("BM")
    blk.add_circle((0, 0), 1)
    ref = msp.add_blockref("BM", (9, 9), dxfattribs={"xscale": 2, "yscale": 2})
    ref.add_attrib("NAME", "S9", (9, 10), dxfattribs={"height": 1.5})
    msp.add_lwpolyline([(0, 0), (1, 1)])
    doc.saveas(os.path.join(folder, "r2000.dxf"))

    # ezdxf writes a character its code page lacks in a form of its own, so each text keeps to
    # its file's code page; the escape is typed.
    for name, version, encoding, text, layer in (
        ("r12-cp874.dxf", "R12", "cp874", "หมุด ก", "ชั้น"),
        ("r2000-cp1252.dxf", "R2000", "cp1252", "Größe", "Ünïcødé"),
        ("r2018.dxf", "R2018", None, "หมุด Größe", "ชั้น Ünïcødé"),
    ):
        doc = ezdxf.new(version)
        if encoding:
            doc.encoding = encoding
        doc.layers.add(layer, color=3)
        msp = doc.modelspace()
        msp.add_text(text, dxfattribs={"layer": layer, "height": 2, "insert": (1, 2)})
        msp.add_text(text + " \\U+03A9", dxfattribs={"layer": layer, "height": 2, "insert": (1, 5)})
        blk = doc.blocks.new(text)
        blk.add_circle((0, 0), 1)
        blk.add_attdef("NAME", (0, 1.5), dxfattribs={"height": 0.5, "prompt": text})
        ref = msp.add_blockref(text, (9, 9), dxfattribs={"layer": layer})
        ref.add_attrib("NAME", text, (9, 10), dxfattribs={"height": 1.5})
        doc.saveas(os.path.join(folder, name))


# What the reader makes of one entity, as model_dump.cpp prints it.
def entity_lines(e, layer_colours, filed):
    t = e.dxftype()
    d = e.dxf
    colour = d.color if d.hasattr("color") else 0
    if filed and colour in (0, 256):
        colour = layer_colours.get(txt(d.layer), 0)
    c = str(colour)
    ext = unit(d.extrusion) if d.is_supported("extrusion") and d.hasattr("extrusion") else (0.0, 0.0, 1.0)
    e_text = pt(ext)
    if t == "LINE":
        return ["Line_ %s %s %s" % (c, pt(d.start), pt(d.end))]
    if t == "POINT":
        return ["Point_ %s %s ext %s" % (c, pt(d.location), e_text)]
    if t == "CIRCLE":
        return ["Circle_ %s %s %s ext %s" % (c, pt(d.center), num(d.radius), e_text)]
    if t == "ARC":
        return ["Arc_ %s %s %s %s %s ext %s" % (c, pt(d.center), num(d.radius), num(d.start_angle),
                                                num(d.end_angle), e_text)]
    if t in ("TEXT", "ATTRIB", "ATTDEF"):
        insert = tuple(d.insert)
        align = tuple(d.align_point) if d.hasattr("align_point") else (0.0, 0.0, 0.0)
        if all(v == 0 for v in align[:3]):
            align = insert
        name = {"TEXT": "Text_", "ATTRIB": "Attrib_", "ATTDEF": "Attdef_"}[t]
        line = "%s %s %s %s %s %s %d ext %s" % (name, c, pt(insert), pt(align), num(d.get("height", 0)),
                                               txt(d.text), d.get("halign", 0), e_text)
        if t != "TEXT":
            line += " tag %s %s" % (txt(d.tag), "visible" if d.get("flags", 0) & 1 == 0 else "invisible")
        if t == "ATTDEF":
            line += " prompt %s" % txt(d.get("prompt", ""))
        return [line]
    if t == "INSERT":
        scale = [d.get(k, 1) or 1 for k in ("xscale", "yscale", "zscale")]
        lines = ["Insert_ %s %s %s %s %s ext %s" % (c, txt(d.name), pt(d.insert), pt(scale), num(d.get("rotation", 0)),
                                                   e_text)]
        for a in e.attribs:
            lines += ["  " + s for s in entity_lines(a, layer_colours, False)]
        return lines
    if t == "POLYLINE":
        flags = d.get("flags", 0)
        vertices = list(e.vertices)
        if flags & 16:
            m, n = d.get("m_count", 0), d.get("n_count", 0)
            lines = ["Polygon_mesh_ %s %d %d %d %d" % (c, m, n, flags & 1 != 0, flags & 32 != 0)]
            return lines + ["  " + pt(v.dxf.location) for v in vertices]
        if flags & 64:
            points = [v for v in vertices if v.dxf.flags & 192 == 192]
            faces = [v for v in vertices if v.dxf.flags & 192 == 128]
            lines = ["Polyface_mesh_ %s %d %d" % (c, len(points), len(faces))]
            lines += ["  " + pt(v.dxf.location) for v in points]
            for f in faces:
                lines.append("  face " + " ".join(str(abs(f.dxf.get(k, 0)) - 1) for k in ("vtx0", "vtx1", "vtx2",
                                                                                         "vtx3")))
            return lines
        points = [tuple(v.dxf.location) for v in vertices]
        closed = flags & 1 != 0
        if not closed and points and points[0] == points[-1]:
            closed = True
            points = points[:-1]
        lines = ["Polyline_ %s %s %d ext %s" % (c, "closed" if closed else "open", len(points), e_text)]
        return lines + ["  " + pt(p) for p in points]
    if t in ("3DFACE", "SOLID"):
        corners = [tuple(d.get(k)) for k in ("vtx0", "vtx1", "vtx2", "vtx3")]
        if corners[2] == corners[3]:
            corners = corners[:3]
        if t == "3DFACE":
            return ["Face3D_ %s %d %s" % (c, len(corners), " ".join(pt(p) for p in corners))]
        return ["Solid_ %s %d %s thickness %s ext %s" % (c, len(corners), " ".join(pt(p) for p in corners),
                                                         num(d.get("thickness", 0)), e_text)]
    return []


CLASS_NAMES = {"LINE": "Line_", "POINT": "Point_", "CIRCLE": "Circle_", "ARC": "Arc_", "TEXT": "Text_",
               "ATTRIB": "Attrib_", "ATTDEF": "Attdef_", "INSERT": "Insert_", "3DFACE": "Face3D_",
               "SOLID": "Solid_"}


def class_name(e):
    if e.dxftype() == "POLYLINE":
        flags = e.dxf.get("flags", 0)
        return "Polygon_mesh_" if flags & 16 else "Polyface_mesh_" if flags & 64 else "Polyline_"
    return CLASS_NAMES.get(e.dxftype())


def dump(path, tables=True):
    """tables: whether the file has TABLES and BLOCKS sections (ezdxf makes up the rest)."""
    doc = ezdxf.readfile(path)
    colours = {txt(layer.dxf.name): layer.dxf.color for layer in doc.layers} if tables else {}
    print("file", os.path.basename(path))
    layers = {}
    for e in doc.modelspace():
        if class_name(e):
            layers.setdefault(txt(e.dxf.layer), {}).setdefault(class_name(e), []).append(e)
    names = set(layers) | set(colours)
    for name in sorted(names):
        print("layer %s %d" % (name, colours.get(name, 0)))
    for block in doc.blocks if tables else []:
        name = txt(block.name)
        if block.name.lower() in LAYOUT_BLOCKS:
            # ezdxf names them as R2000 files do; R12 files name them with a "$".
            if doc.dxfversion == "AC1009":
                name = "$" + name[1:]
            print("block %s %s" % (name, pt(block.block.dxf.base_point)))
            continue
        print("block %s %s" % (name, pt(block.block.dxf.base_point)))
        for e in block:
            for line in entity_lines(e, colours, False):
                print("  " + line)
    for name in sorted(layers):
        for cls in sorted(layers[name]):
            print("list %s %s" % (name, cls))
            for e in layers[name][cls]:
                for line in entity_lines(e, colours, True):
                    print("  " + line)


folder = sys.argv[1]
make_files(folder)
for f in ("r12.dxf", "r12-nohandles.dxf", "r12writer.dxf", "r2000.dxf", "r12-cp874.dxf", "r2000-cp1252.dxf",
          "r2018.dxf"):
    dump(os.path.join(folder, f), f != "r12writer.dxf")
