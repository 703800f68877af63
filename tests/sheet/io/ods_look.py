"""Prints, as JSON keyed by file name, how an OpenDocument spreadsheet looks by default:
"font", the font name and size (points) of its "Default" cell style, the size taken from the
default cell style when the "Default" style names none (null when the "Default" style names
no font); "columns", the widths (millimetres) of the first sheet's first 64 columns."""
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
}


def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)


def length_mm(text):
    m = re.fullmatch(r"([0-9.]+)(mm|cm|in|pt)", text or "")
    if not m:
        return None
    return float(m.group(1)) * {"mm": 1, "cm": 10, "in": 25.4, "pt": 25.4 / 72}[m.group(2)]


def points(text):
    m = re.fullmatch(r"([0-9.]+)pt", text or "")
    return float(m.group(1)) if m else None


def describe(path):
    with zipfile.ZipFile(path) as z:
        styles = ET.fromstring(z.read("styles.xml"))
        content = ET.fromstring(z.read("content.xml"))
    font = None
    families = {}
    for face in styles.iter(q("style", "font-face")):
        families[face.get(q("style", "name"))] = (face.get(q("svg", "font-family")) or "").strip("'\"")
    default_size = None
    for d in styles.iter(q("style", "default-style")):
        if d.get(q("style", "family")) == "table-cell":
            t = d.find("style:text-properties", NS)
            if t is not None:
                default_size = points(t.get(q("fo", "font-size")))
    for s in styles.iter(q("style", "style")):
        if s.get(q("style", "name")) == "Default" and s.get(q("style", "family")) == "table-cell":
            t = s.find("style:text-properties", NS)
            if t is not None:
                name = t.get(q("fo", "font-family")) or families.get(t.get(q("style", "font-name")), t.get(q("style", "font-name")))
                size = points(t.get(q("fo", "font-size")))
                font = {"name": (name or "").strip("'\""), "size": size if size is not None else default_size}

    widths = {}
    for s in content.iter(q("style", "style")):
        props = s.find("style:table-column-properties", NS)
        if props is not None:
            widths[s.get(q("style", "name"))] = length_mm(props.get(q("style", "column-width")))
    columns = []
    table = content.find(".//table:table", NS)
    for col in table.iter(q("table", "table-column")) if table is not None else []:
        repeat = int(col.get(q("table", "number-columns-repeated"), "1"))
        columns += [widths.get(col.get(q("table", "style-name")))] * min(repeat, 64)
    return {"font": font, "columns": columns[:64]}


json.dump({path: describe(path) for path in sys.argv[1:]}, sys.stdout)
