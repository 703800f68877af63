"""Reads .xls files (BIFF2, BIFF5, BIFF8) with xlrd and prints what it found as one JSON
object keyed by file name: cells with their values, number formats, fonts, fills, borders
and alignment, merges, column widths, row heights, the built-in print names, and the page
records xlrd does not interpret (footer, margins, page setup), walked straight from the
record stream.
"""
import json
import struct
import sys

import xlrd
from xlrd import compdoc

LINE_STYLES = {0: "", 1: "thin", 2: "medium", 3: "dashed", 4: "dotted", 5: "thick", 6: "double", 7: "hair"}


def rgb(book, index):
    c = book.colour_map.get(index)
    return None if c is None else "%02X%02X%02X" % c


def workbook_stream(data):
    """The record stream and the name of the compound file stream it came from."""
    if data[:8] != b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1":
        return data, None
    doc = compdoc.CompDoc(data)
    for name in ("Workbook", "Book"):
        s = doc.get_named_stream(name)
        if s:
            return s, name
    raise SystemExit("no workbook stream")


def page_records(stream, biff8):
    """Footer, header, margins, SETUP and WSBOOL of the (first) worksheet."""
    out = {}
    pos = 0
    in_sheet = stream[:2] == b"\x09\x00"  # BIFF2: one worksheet stream
    while pos + 4 <= len(stream):
        rid, size = struct.unpack("<HH", stream[pos:pos + 4])
        body = stream[pos + 4:pos + 4 + size]
        pos += 4 + size
        if rid == 0x0809 and struct.unpack("<H", body[2:4])[0] == 0x0010:
            in_sheet = True
        if rid == 0x000A and in_sheet:
            break
        if not in_sheet:
            continue
        if rid in (0x0014, 0x0015):
            text = ""
            if size:
                if biff8:
                    n, flags = struct.unpack("<HB", body[:3])
                    raw = body[3:]
                    text = raw[:2 * n].decode("utf-16-le") if flags & 1 else raw[:n].decode("latin-1")
                else:
                    text = body[1:1 + body[0]].decode("cp874", "replace")
            out["header" if rid == 0x0014 else "footer"] = text
        elif rid in (0x0026, 0x0027, 0x0028, 0x0029):
            out[{0x26: "left", 0x27: "right", 0x28: "top", 0x29: "bottom"}[rid]] = struct.unpack("<d", body)[0]
        elif rid == 0x00A1:
            paper, scale, start, fitw, fith, flags = struct.unpack("<6H", body[:12])
            out["setup"] = {"paper": paper, "fitWidth": fitw, "fitHeight": fith, "portrait": bool(flags & 2),
                            "headerMargin": struct.unpack("<d", body[16:24])[0],
                            "footerMargin": struct.unpack("<d", body[24:32])[0]}
        elif rid == 0x0081:
            out["fitToPage"] = bool(struct.unpack("<H", body)[0] & 0x0100)
    return out


def dump(path):
    data = open(path, "rb").read()
    stream, stream_name = workbook_stream(data)
    book = xlrd.open_workbook(path, formatting_info=True, logfile=sys.stderr)
    sh = book.sheet_by_index(0)
    cells = []
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            fmt = book.format_map.get(xf.format_key)
            b = xf.border
            cells.append({
                "r": r, "c": c,
                "type": {xlrd.XL_CELL_TEXT: "s", xlrd.XL_CELL_NUMBER: "n", xlrd.XL_CELL_BLANK: "e"}.get(cell.ctype, "?"),
                "v": cell.value if cell.ctype in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER) else None,
                "fmt": fmt.format_str if fmt else None,
                "font": {"name": font.name, "size": font.height / 20.0, "b": bool(font.bold), "i": bool(font.italic),
                         "u": bool(font.underlined), "strike": bool(font.struck_out),
                         "color": rgb(book, font.colour_index)},
                "fill": rgb(book, xf.background.pattern_colour_index) if xf.background.fill_pattern == 1 else None,
                "border": {side: LINE_STYLES.get(getattr(b, side + "_line_style"), "?")
                           for side in ("top", "left", "right", "bottom")},
                "bcolor": {side: rgb(book, getattr(b, side + "_colour_index")) if getattr(b, side + "_line_style") else None
                           for side in ("top", "left", "right", "bottom")},
                "h": xf.alignment.hor_align, "vert": xf.alignment.vert_align, "wrap": bool(xf.alignment.text_wrapped),
            })
    merges = [[r1, c1, r2 - 1, c2 - 1] for (r1, r2, c1, c2) in sh.merged_cells]
    cols = {c: {"width": info.width, "hidden": bool(info.hidden)} for c, info in sh.colinfo_map.items()}
    rows = {r: info.height for r, info in sh.rowinfo_map.items()}
    names = {}
    for n in book.name_obj_list:
        if n.result is not None and n.result.kind == xlrd.oREF:
            ref = n.result.value[0].coords  # sheet from, to, rows [r1, r2), cols [c1, c2)
            names[n.name] = [ref[2], ref[4], ref[3] - 1, ref[5] - 1]
    return {"biff": book.biff_version, "fonts": len(book.font_list), "encoding": book.encoding, "stream": stream_name, "sheet": sh.name,
            "cells": cells, "merges": merges, "cols": cols, "rows": rows, "names": names,
            "page": page_records(stream, book.biff_version >= 80)}


def stream_check(path, name):
    """Prints the length of a compound file stream and its bytes summed with their positions."""
    doc = compdoc.CompDoc(open(path, "rb").read())
    s = doc.get_named_stream(name)
    if s is None:
        raise SystemExit("no stream " + name)
    print(len(s), sum(b * (i % 251 + 1) for i, b in enumerate(s)))


def main():
    if sys.argv[1:2] == ["--stream"]:
        stream_check(sys.argv[2], sys.argv[3])
        return
    json.dump({path: dump(path) for path in sys.argv[1:]}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
