"""Reads spreadsheet files with readers no one in this project wrote and prints what they
found as one JSON object keyed by file name.

  .xlsx                  openpyxl: values, number formats, fonts, fills, borders, alignment,
                         merges, column widths, row heights, hidden columns, page setup and
                         paper, the workbook's default font
  .csv                   the csv module: rows of fields
  .wikitable_wikimedia   mwparserfromhell: rows of cells with their text, colspan and rowspan
"""
import csv
import json
import sys


def color(c):
    if c is None:
        return None
    if getattr(c, "type", None) == "rgb" and isinstance(c.rgb, str):
        return c.rgb[-6:].upper()
    return None


def dump_xlsx(path):
    import openpyxl
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    cells = []
    for row in ws.iter_rows():
        for cell in row:
            if type(cell).__name__ == "MergedCell":
                continue
            f = cell.font
            b = cell.border
            cells.append({
                "r": cell.row - 1, "c": cell.column - 1,
                "type": "n" if isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool)
                        else ("s" if cell.value is not None else "e"),
                "v": cell.value if cell.value is None or isinstance(cell.value, (int, float, str)) else str(cell.value),
                "fmt": cell.number_format,
                "font": {"name": f.name, "size": f.sz, "b": bool(f.b), "i": bool(f.i),
                         "u": f.u is not None and f.u != "none", "strike": bool(f.strike), "color": color(f.color)},
                "fill": color(cell.fill.fgColor) if cell.fill is not None and cell.fill.fill_type == "solid" else None,
                "border": {side: getattr(getattr(b, side, None), "style", None) for side in ("top", "left", "right", "bottom")},
                "bcolor": {side: color(getattr(getattr(b, side, None), "color", None)) for side in ("top", "left", "right", "bottom")},
                "h": cell.alignment.horizontal, "vert": cell.alignment.vertical, "wrap": bool(cell.alignment.wrap_text),
            })
    merges = [[m.min_row - 1, m.min_col - 1, m.max_row - 1, m.max_col - 1] for m in ws.merged_cells.ranges]
    cols = {}
    for key, d in ws.column_dimensions.items():
        for c in range(d.min or 0, (d.max or 0) + 1):
            if c >= 1:
                cols[c - 1] = {"width": d.width, "hidden": bool(d.hidden)}
    rows = {r - 1: d.height for r, d in ws.row_dimensions.items() if d.height is not None}
    ps = ws.page_setup
    pm = ws.page_margins
    props = ws.sheet_properties.pageSetUpPr
    footer = ws.oddFooter
    page = {
        "orientation": ps.orientation,
        "paper": None if ps.paperSize is None else int(ps.paperSize),
        "fitToPage": bool(props.fitToPage) if props is not None else False,
        # Both default to 1 when the file leaves them out.
        "fitToWidth": 1 if ps.fitToWidth is None else int(ps.fitToWidth),
        "fitToHeight": 1 if ps.fitToHeight is None else int(ps.fitToHeight),
        "margins": {"left": pm.left, "right": pm.right, "top": pm.top, "bottom": pm.bottom,
                    "header": pm.header, "footer": pm.footer},
        "print_area": ws.print_area if isinstance(ws.print_area, str) or ws.print_area is None else ",".join(ws.print_area),
        "print_title_rows": ws.print_title_rows,
        "footer": {"left": footer.left.text, "center": footer.center.text, "right": footer.right.text},
    }
    # The workbook's default font: the first of its fonts, which the "Normal" style uses.
    default_font = wb._fonts[0] if len(wb._fonts) else None
    return {"sheet": ws.title, "cells": cells, "merges": merges, "cols": cols, "rows": rows,
            "default_row": ws.sheet_format.defaultRowHeight, "page": page,
            "default_font": None if default_font is None else {"name": default_font.name, "size": default_font.sz}}


def dump_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return {"rows": [row for row in csv.reader(f)]}


def cell_text(wikicode):
    import mwparserfromhell as mw
    out = []
    for node in wikicode.nodes:
        if isinstance(node, mw.nodes.Text):
            out.append(str(node))
        elif isinstance(node, mw.nodes.HTMLEntity):
            out.append(node.normalize())
        elif isinstance(node, mw.nodes.Tag) and str(node.tag).lower() == "br":
            out.append("\n")
        else:
            # Markup the parser found (a link, a template, a tag): shown so a test sees it.
            out.append("{" + type(node).__name__ + ":" + str(node) + "}")
    return "".join(out).strip()


def dump_wiki(path):
    import mwparserfromhell as mw
    with open(path, encoding="utf-8") as f:
        code = mw.parse(f.read())
    tables = [t for t in code.filter_tags(recursive=False) if t.wiki_markup == "{|"]
    rows = []
    for tr in tables[0].contents.filter_tags(recursive=False):
        if str(tr.tag) != "tr":
            continue
        cells = []
        for td in tr.contents.filter_tags(recursive=False):
            if str(td.tag) not in ("td", "th"):
                continue
            attrs = {str(a.name).strip(): str(a.value).strip() for a in td.attributes}
            cells.append({"text": cell_text(td.contents), "colspan": int(attrs.get("colspan", 1)),
                          "rowspan": int(attrs.get("rowspan", 1)), "style": attrs.get("style", "")})
        rows.append(cells)
    return {"tables": len(tables), "rows": rows}


def main():
    out = {}
    for path in sys.argv[1:]:
        if path.endswith(".xlsx"):
            out[path] = dump_xlsx(path)
        elif path.endswith(".csv"):
            out[path] = dump_csv(path)
        elif path.endswith(".wikitable_wikimedia"):
            out[path] = dump_wiki(path)
        else:
            raise SystemExit("no reader for " + path)
    json.dump(out, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main()
