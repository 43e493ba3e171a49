#!/usr/bin/env python3
"""Writes the small hand-made PDFs the PDF library tests read (classic xref tables).

Run from this folder; the outputs are kept beside it so the tests need no Python.
"""
import zlib


def pdf(objects, root=1, extra_trailer=b"", version=b"%PDF-1.4"):
    """objects: list of bytes bodies, numbered from 1."""
    out = bytearray(version + b"\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n" % (len(objects) + 1)
    out += b"0000000000 65535 f \n"
    for o in offsets:
        out += b"%010d 00000 n \n" % o
    out += b"trailer\n<< /Size %d /Root %d 0 R%s >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, root, extra_trailer, xref)
    return bytes(out)


def stream(dic, data):
    return b"<< " + dic + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


def pages_doc(texts, prefix=b"Pagina"):
    """A document with one page per text, Helvetica, no form."""
    n = len(texts)
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>", None,
            b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for i, t in enumerate(texts):
        page_no = 4 + 2 * i
        kids.append(b"%d 0 R" % page_no)
        content = b"BT /F1 24 Tf 72 700 Td (" + t + b") Tj ET"
        objs.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                    b"/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % (page_no + 1))
        objs.append(stream(b"", content))
    objs[1] = b"<< /Type /Pages /Kids [" + b" ".join(kids) + b"] /Count %d >>" % n
    return pdf(objs)


def form_doc():
    """Two pages, a form with a text field (one widget kid), a combo box, a check box with
    no Opt, a radio group with an Opt array, a free signature slot and a small image."""
    img = zlib.compress(b"\xff\x00\x00" * 4)
    objs = [
        # 1 catalog
        b"<< /Type /Catalog /Pages 2 0 R /AcroForm 8 0 R >>",
        # 2 pages
        b"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        # 3, 4 pages
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R "
        b"/Resources << /Font << /F1 6 0 R >> /XObject << /Im0 14 0 R >> >> /Annots [10 0 R] >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 7 0 R "
        b"/Resources << /Font << /F1 6 0 R >> >> >>",
        # 5 content of page 1
        stream(b"", b"BT /F1 24 Tf 72 700 Td (Formulari) Tj ET q 20 0 0 20 72 600 cm /Im0 Do Q"),
        # 6 font
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        # 7 content of page 2, Length given by a later object
        b"<< /Length 15 0 R >>\nstream\nBT /F1 24 Tf 72 700 Td (Segona) Tj ET\nendstream",
        # 8 AcroForm
        b"<< /Fields [9 0 R 11 0 R 12 0 R 13 0 R] /DA (/Helv 0 Tf 0 g) >>",
        # 9 text field with one widget
        b"<< /FT /Tx /T (nom) /V (vell) /Kids [10 0 R] >>",
        # 10 its widget
        b"<< /Type /Annot /Subtype /Widget /Parent 9 0 R /Rect [72 650 300 670] /P 3 0 R "
        b"/AP << /N 16 0 R >> >>",
        # 11 combo box (bit 18) with bit 22 set, I and TI
        b"<< /FT /Ch /T (tria) /Ff 2228224 /Opt [(A) (B)] /I [0] /TI 0 /Rect [0 0 1 1] /AP << >> >>",
        # 12 check box without Opt
        b"<< /FT /Btn /T (accepta) /V /Off /Rect [10 20 30 40] >>",
        # 13 radio group (bit 16) with Opt
        b"<< /FT /Btn /T (opcio) /Ff 32768 /Opt [(x) (y) (x)] >>",
        # 14 image
        stream(b"/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
               b"/BitsPerComponent 8 /Filter /FlateDecode", img),
        # 15 length of object 7's stream
        b"%d" % len(b"BT /F1 24 Tf 72 700 Td (Segona) Tj ET"),
        # 16 appearance of the text field
        stream(b"/Type /XObject /Subtype /Form /BBox [0 0 228 20]", b""),
        # 17 a free signature slot
        b"<< /Firma /Libre /Nombre (signatura) /Contenido () >>",
    ]
    return pdf(objs)


def incremental(base):
    """Appends an update that redefines object 5 (page 1's content) and frees nothing."""
    start = base.rindex(b"startxref\n") + len(b"startxref\n")
    prev = int(base[start:base.index(b"\n", start)])
    size = int(base[base.index(b"/Size ") + 6:].split()[0])
    out = bytearray(base)
    off = len(out)
    data = b"BT /F1 24 Tf 72 700 Td (Revisat) Tj ET"
    out += b"5 0 obj\n" + stream(b"", data) + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 1\n0000000000 65535 f \n5 1\n%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root 1 0 R /Prev %d /ID [<01> <02>] >>\nstartxref\n%d\n%%%%EOF\n" % (
        size, prev, xref)
    return bytes(out)


if __name__ == "__main__":
    three = pages_doc([b"Tres u", b"Tres dos", b"Tres tres"])
    files = {
        "dues.pdf": pages_doc([b"Dues u", b"Dues dos"]),
        "tres.pdf": three,
        "formulari.pdf": form_doc(),
        "actualitzat.pdf": incremental(pages_doc([b"Original u", b"Original dos"])),
    }
    for name, data in files.items():
        with open(name, "wb") as f:
            f.write(data)
