#!/usr/bin/python3
r"""Reads drawing files with ezdxf and prints, for each, the audit's counts and what the file
holds (layers, blocks, entities, attributes), one line an item, numbers with three decimals.
Files are read with ezdxf's default settings (texts in the code page the header declares), and
names and texts are taken through ezdxf's decode_dxf_unicode (\U+XXXX escapes).

usage: dxf_dump.py [--extents] [--recover] FILE...

With --extents the header's $EXTMIN and $EXTMAX follow the version line. With --recover what is
printed comes from the document that ezdxf's recover.readfile loads (its loader for damaged files,
which its repair and conversion tools use, and which decodes the escapes itself) instead of the
one readfile loads.
"""
import sys

import ezdxf
from ezdxf import recover
from ezdxf.lldxf.encoding import decode_dxf_unicode


# Whether the loader has decoded the escapes already (the loader for damaged files does).
decoded_on_loading = False


def txt(s):
    """A name or text as decode_dxf_unicode makes it; the two escapes of a character beyond U+FFFF,
    which it decodes one by one into a surrogate pair, are joined into that character."""
    if not decoded_on_loading:
        s = decode_dxf_unicode(s)
    return s.encode("utf-16", "surrogatepass").decode("utf-16")


def num(v):
    return "%.3f" % v


def pt(p):
    return " ".join(num(c) for c in p)


def entity_line(e):
    t = e.dxftype()
    d = e.dxf
    head = [t, txt(d.layer), str(d.get("color", 256))]
    ext = d.get("extrusion", (0, 0, 1)) if d.is_supported("extrusion") else (0, 0, 1)
    if t == "POINT":
        body = [pt(d.location)]
    elif t == "LINE":
        body = [pt(d.start), pt(d.end)]
    elif t == "CIRCLE":
        body = [pt(d.center), num(d.radius), "ext", pt(ext)]
    elif t == "ARC":
        body = [pt(d.center), num(d.radius), num(d.start_angle), num(d.end_angle), "ext", pt(ext)]
    elif t in ("TEXT", "ATTRIB", "ATTDEF"):
        body = [pt(d.insert), num(d.height), num(d.get("rotation", 0)), txt(d.text)]
        if t != "TEXT":
            body += [txt(d.tag), str(d.get("flags", 0))]
        if t == "ATTDEF":
            body += [txt(d.get("prompt", ""))]
    elif t == "INSERT":
        body = [txt(d.name), pt(d.insert), num(d.get("xscale", 1)), num(d.get("yscale", 1)), num(d.get("zscale", 1)),
                num(d.get("rotation", 0)), "ext", pt(ext)]
        lines = [" ".join(head + body)]
        for a in e.attribs:
            lines.append("  " + entity_line(a))
        return "\n".join(lines)
    elif t == "POLYLINE":
        body = [str(d.flags), str(d.get("m_count", 0)), str(d.get("n_count", 0)), "ext", pt(ext)]
        lines = [" ".join(head + body)]
        for v in e.vertices:
            if v.dxf.flags & 128 and not v.dxf.flags & 64:
                corners = " ".join(str(v.dxf.get(k, 0)) for k in ("vtx0", "vtx1", "vtx2", "vtx3"))
                lines.append("  VERTEX %d %s" % (v.dxf.flags, corners))
            else:
                lines.append("  VERTEX %d %s" % (v.dxf.flags, pt(v.dxf.location)))
        return "\n".join(lines)
    elif t in ("3DFACE", "SOLID"):
        body = [pt(d.get(k)) for k in ("vtx0", "vtx1", "vtx2", "vtx3")]
        if t == "SOLID":
            body += [num(d.get("thickness", 0))]
    else:
        body = ["?"]
    return " ".join(head + body)


def dump(path, extents, recovered):
    recovered_doc, rec = recover.readfile(path)
    doc = recovered_doc if recovered else ezdxf.readfile(path)
    auditor = doc.audit()
    print("file", path)
    print("version", doc.dxfversion)
    print("encoding", doc.encoding)
    if extents:
        print("extents", pt(doc.header["$EXTMIN"]), pt(doc.header["$EXTMAX"]))
    print("audit", len(auditor.errors), len(auditor.fixes))
    for f in auditor.errors + auditor.fixes:
        print("  ", f.code, f.message)
    print("recover", len(rec.errors), len(rec.fixes))
    for layer in doc.layers:
        # ezdxf adds this layer to every document it loads.
        if layer.dxf.name == "Defpoints":
            continue
        print("layer", txt(layer.dxf.name), layer.dxf.color)
    for block in doc.blocks:
        if block.name.lower() in ("$model_space", "$paper_space", "*model_space", "*paper_space"):
            continue
        print("block", txt(block.name), pt(block.block.dxf.base_point))
        for e in block:
            print("  " + entity_line(e))
    for e in doc.modelspace():
        print(entity_line(e))


args = sys.argv[1:]
options = ("--extents", "--recover")
decoded_on_loading = "--recover" in args
for p in args:
    if p not in options:
        dump(p, "--extents" in args, "--recover" in args)
