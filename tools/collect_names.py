#!/usr/bin/env python3
"""Collect the component names cited in the form's reference text.

Prints, one per line and sorted, every backticked identifier of the given line
ranges that may name a control, grid, page or action of the application form or
of the company pages. Handler names (named after a component and an event),
class names, unit names and the element names of the export are left out; the
form description test lists the remaining names that are not components.

Usage: collect_names.py FILE:FIRST-LAST [FILE:FIRST-LAST ...] > names.txt
A range whose file name ends in '@export' is read as export-builder text: there
only the value side of a table row or of an assignment can name a component.
"""
import re
import sys

BACKTICK = re.compile(r'`([^`]+)`')
IDENT = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*$')
HANDLER = re.compile(r'(Click|Exit|Enter|Change|Execute|DrawCell|DblClick|KeyPress|KeyDown|'
                     r'MouseWheel|MouseWheelUp|MouseWheelDown|Moved|Create|Show|Close)$')
CLASS = re.compile(r'^(T[A-Z]|U[A-Z])')
FIELD = re.compile(r'^F[A-Z][a-z]')


def keep(name):
    if not IDENT.match(name):
        return False
    handler = HANDLER.search(name)
    if handler and handler.start() > 0:
        return False
    if CLASS.match(name) or FIELD.match(name):
        return False
    return True


def export_values(line):
    """Backticked names on the value side of an export-builder line."""
    if line.lstrip().startswith('|'):
        cells = line.strip().strip('|').split('|')
        text = '|'.join(cells[1:])
    else:
        # "`element` = value": drop every name that is assigned to.
        text = re.sub(r'`[^`]+`\s*(=|:=)', '', line)
    return BACKTICK.findall(text)


def main(args):
    names = set()
    for arg in args:
        path, span = arg.rsplit(':', 1)
        export = path.endswith('@export')
        if export:
            path = path[:-len('@export')]
        first, last = (int(x) for x in span.split('-'))
        with open(path, encoding='utf-8') as f:
            lines = f.read().split('\n')[first - 1:last]
        for line in lines:
            found = export_values(line) if export else BACKTICK.findall(line)
            names.update(n for n in found if keep(n))
    for name in sorted(names, key=lambda n: (n.lower(), n)):
        print(name)


if __name__ == '__main__':
    main(sys.argv[1:])
