"""Prints what a workbook holds, one tab-separated record a line, for the C++ tests to compare.

sheet <name> <1 when active>
cell  <sheet> <coordinate> <type> <value> <number format> <bold> <size> <font> <colour or ->
merge <sheet> <range>
link  <sheet> <coordinate> <location> <tooltip> <display> <target>
"""
import sys

from openpyxl import load_workbook
from openpyxl.cell.cell import MergedCell


def text(value):
    if value is None:
        return ""
    return (str(value).replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\n", "\\n").replace("\r", "\\r"))


def main(path):
    book = load_workbook(path)
    active = book.active.title if book.active is not None else ""
    out = []
    for sheet in book.worksheets:
        out.append(["sheet", text(sheet.title), "1" if sheet.title == active else "0"])
        for row in sheet.iter_rows():
            for cell in row:
                if isinstance(cell, MergedCell) or (cell.value is None and not cell.has_style):
                    continue
                font = cell.font
                colour = font.color.rgb if font.color is not None and font.color.type == "rgb" else "-"
                out.append(["cell", text(sheet.title), cell.coordinate, cell.data_type, text(cell.value),
                            text(cell.number_format), "1" if font.b else "0", "%g" % font.sz, text(font.name),
                            colour])
                if cell.hyperlink is not None:
                    link = cell.hyperlink
                    out.append(["link", text(sheet.title), cell.coordinate, text(link.location), text(link.tooltip),
                                text(link.display), text(link.target)])
        for merged in sorted(str(r) for r in sheet.merged_cells.ranges):
            out.append(["merge", text(sheet.title), merged])
    sys.stdout.write("".join("\t".join(record) + "\n" for record in out))


if __name__ == "__main__":
    main(sys.argv[1])
