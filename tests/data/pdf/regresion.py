#!/usr/bin/env python3
"""Writes the PDF shapes the library once failed on, for the regression table, the fuzzer's seed
corpus and the interoperability survey:

  regresion.py OUTDIR          every file (the ten-million-array one is 20 MB)
  regresion.py OUTDIR --small  the small ones only (the fuzzer's seeds)

Files the qpdf command makes (object streams, the three encryptions) are skipped when it is
not installed. Nothing here is kept in the repository: the tests run this script.
"""
import os
import subprocess
import sys
import zlib

from make_fixtures import pdf, stream

TEXTS = [b"Informe primera", b"Informe segona", b"Informe tercera"]


def text_page(parent, content, extra=b""):
    return (b"<< /Type /Page /Parent %d 0 R /Contents %d 0 R" % (parent, content) + extra + b" >>")


def content(t):
    return stream(b"", b"BT /F1 20 Tf 72 500 Td (" + t + b") Tj ET")


def base():
    """Three pages of text, every attribute on the page itself."""
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>", None,
            b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for t in TEXTS:
        n = len(objs) + 1
        kids.append(b"%d 0 R" % n)
        objs.append(text_page(2, n + 1, b" /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >>"))
        objs.append(content(t))
    objs[1] = b"<< /Type /Pages /Kids [" + b" ".join(kids) + b"] /Count %d >>" % len(kids)
    return pdf(objs)


def inherited():
    """Pages that take their font, landscape size, crop box and rotation from the tree above:
    some from the root, some from an intermediate node that overrides the rotation."""
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>",
            b"<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 3 /MediaBox [0 0 842 595] "
            b"/CropBox [0 0 842 595] /Rotate 90 /Resources << /Font << /F1 3 0 R >> >> >>",
            b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            text_page(2, 6),
            b"<< /Type /Pages /Parent 2 0 R /Kids [7 0 R 8 0 R] /Count 2 /Rotate 180 >>",
            content(TEXTS[0]),
            text_page(5, 9),
            text_page(5, 10),
            content(TEXTS[1]),
            content(TEXTS[2])]
    return pdf(objs)


def head_65536():
    """The head entry as a common cleaning tool writes it."""
    return base().replace(b"0000000000 65535 f \n", b"0000000000 65536 f \n", 1)


def hybrid():
    """A classic table that leaves the pages and the font free and a cross-reference stream,
    named by /XRefStm, that finds them in an object stream."""
    out = bytearray(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
    off, obj = numbered_objects(out)
    obj(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    obj(2, b"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>")
    # 3, 4 pages and 5 font in object stream 8; 6, 7 contents
    inside = [(3, text_page(2, 6, b" /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >>")),
              (4, text_page(2, 7, b" /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >>")),
              (5, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")]
    obj(6, content(TEXTS[0]))
    obj(7, content(TEXTS[1]))
    header, bodies = b"", b""
    for n, body in inside:
        header += b"%d %d " % (n, len(bodies))
        bodies += body + b"\n"
    data = zlib.compress(header + bodies)
    obj(8, b"<< /Type /ObjStm /N 3 /First %d /Filter /FlateDecode /Length %d >>\nstream\n"
        % (len(header), len(data)) + data + b"\nendstream")
    rows = b"".join(b"\x02" + (8).to_bytes(4, "big") + i.to_bytes(2, "big") for i in range(3))
    data = zlib.compress(rows)
    off[9] = len(out)
    out.extend(b"9 0 obj\n<< /Type /XRef /Size 10 /Index [3 3] /W [1 4 2] /Filter /FlateDecode "
               b"/Length %d >>\nstream\n" % len(data) + data + b"\nendstream\nendobj\n")
    xref = len(out)
    # the table leaves out what the stream holds, as older readers expect of a hybrid file
    out.extend(b"xref\n0 3\n0000000000 65535 f \n")
    for n in (1, 2):
        out.extend(b"%010d 00000 n \n" % off[n])
    out.extend(b"6 4\n")
    for n in range(6, 10):
        out.extend(b"%010d 00000 n \n" % off[n])
    out.extend(b"trailer\n<< /Size 10 /Root 1 0 R /XRefStm %d >>\nstartxref\n%d\n%%%%EOF\n" % (off[9], xref))
    return bytes(out)


def flood(count):
    """A classic table whose entries the old index put into one narrow band of its slots: the
    object numbers are chosen so that the hash of their keys (number * 100000, as text) falls
    in the first 1.5 % of the table."""
    phi = (5 ** 0.5 - 1) / 2
    mask = 0xFFFFFFFF
    tail = 0
    for c in b"00000":
        tail = (tail * 131 + c) & mask
    p5 = pow(131, 5, 1 << 32)
    numbers = []
    hashes = [0] * 10  # hash of each number's decimal text, built from that of the number / 10
    for d in range(1, 10):
        hashes[d] = 48 + d
    n = 10
    while len(numbers) < count and n < 8_000_000:
        h = (hashes[n // 10] * 131 + 48 + n % 10) & mask
        hashes.append(h)
        k = (h * p5 + tail) & mask
        if k >= 1 << 31:
            k = (1 << 32) - k
        f = k * phi
        if f - int(f) < 0.015:
            numbers.append(n)
        n += 1
    objs = base()
    body_end = objs.index(b"xref\n")
    out = bytearray(objs[:body_end])
    extra = []
    for num in numbers:
        extra.append((num, len(out)))
        out.extend(b"%d 0 obj\nnull\nendobj\n" % num)
    # keep the base's own table (objects 0..N) and add one subsection per flooding entry
    table_end = objs.index(b"trailer\n")
    size = max(numbers) + 1
    xref = len(out)
    lines = objs[body_end:table_end].split(b"\n")
    out.extend(lines[0] + b"\n" + lines[1] + b"\n")
    for line in lines[2:]:
        if line:
            out.extend(line + b"\n")
    for num, o in extra:
        out.extend(b"%d 1\n%010d 00000 n \n" % (num, o))
    trailer = objs[table_end:objs.index(b"startxref")]
    trailer = trailer.replace(b"/Size %d" % (len(lines) - 3), b"/Size %d" % size)
    out.extend(trailer + b"startxref\n%d\n%%%%EOF\n" % xref)
    return bytes(out)


def arrays(count):
    """Ten million empty arrays in one object: cheap to write, costly to hold."""
    return pdf([b"<< /Type /Catalog /Pages 2 0 R >>",
                b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Extra [" + b"[]" * count + b"] >>"])


def cycles():
    """Page trees that hold themselves: the root its own kid, two nodes that hold each other, and
    a node three levels down that holds one above it, beside a real page."""
    cat = b"<< /Type /Catalog /Pages 2 0 R >>"
    return {
        "arbol_propio.pdf": pdf([cat, b"<< /Type /Pages /Kids [2 0 R] /Count 1 >>"]),
        "arbol_mutuo.pdf": pdf([cat, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                b"<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 1 >>"]),
        "arbol_ciclo_profundo.pdf": pdf([
            cat,
            b"<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 612 792] >>",
            text_page(2, 4),
            content(TEXTS[0]),
            b"<< /Type /Pages /Parent 2 0 R /Kids [6 0 R] /Count 1 >>",
            b"<< /Type /Pages /Parent 5 0 R /Kids [7 0 R] /Count 1 >>",
            b"<< /Type /Pages /Parent 6 0 R /Kids [5 0 R] /Count 1 >>"]),
    }


def cut_update():
    """A report saved again by an incremental update (page 1 rewritten): the file whose save was
    cut off in the middle of the update, a few hundred bytes past the first revision's %%EOF,
    and the whole one."""
    first = base()
    # page 1's content is object 5 in the base
    body = b"BT /F1 20 Tf 72 500 Td (Informe revisat) Tj ET\n" * 20
    update = bytearray(b"5 0 obj\n" + stream(b"", body) + b"\nendobj\n")
    xref = len(first) + len(update)
    prev = int(first[first.rindex(b"startxref") + 10:].split()[0])
    update.extend(b"xref\n0 1\n0000000000 65535 f \n5 1\n%010d 00000 n \n" % len(first))
    update.extend(b"trailer\n<< /Size 10 /Root 1 0 R /Prev %d >>\nstartxref\n%d\n%%%%EOF\n" % (prev, xref))
    return first + bytes(update[:300]), first + bytes(update)


def update(first, before=b"", page_text=b"Informe revisat", extra=None):
    """An incremental update of `first` (page 1's content, object 5, rewritten, and `extra`, a
    body for a new object 10, when given), written after the bytes `before` (a comment, or what a
    download appended)."""
    body = b"BT /F1 20 Tf 72 500 Td (" + page_text + b") Tj ET\n" * 20
    start = len(first) + len(before)
    out = bytearray(before)
    off = {5: start + len(out)}
    out.extend(b"5 0 obj\n" + stream(b"", body) + b"\nendobj\n")
    size = 10
    if extra is not None:
        off[10] = start + len(out)
        out.extend(b"10 0 obj\n" + extra + b"\nendobj\n")
        size = 11
    xref = start + len(out)
    prev = int(first[first.rindex(b"startxref") + 10:].split()[0])
    out.extend(b"xref\n0 1\n0000000000 65535 f \n")
    for n in sorted(off):
        out.extend(b"%d 1\n%010d 00000 n \n" % (n, off[n]))
    out.extend(b"trailer\n<< /Size %d /Root 1 0 R /Prev %d >>\nstartxref\n%d\n%%%%EOF\n" % (size, prev, xref))
    return bytes(out)


def xref_stream_doc():
    """The base's objects with a cross-reference stream in place of the table (PDF 1.5)."""
    classic = base()
    out = bytearray(classic[:classic.index(b"xref\n")].replace(b"%PDF-1.4", b"%PDF-1.5", 1))
    offsets = [int(l.split()[0]) for l in classic[classic.index(b"xref\n"):classic.index(b"trailer")].split(b"\n")[3:] if l.strip()]
    return with_xref_stream(out, {n + 1: o for n, o in enumerate(offsets)})


def numbered_objects(out):
    """The offsets of the objects written into `out` by number, and what writes one there."""
    off = {}

    def obj(n, body):
        off[n] = len(out)
        out.extend(b"%d 0 obj\n" % n + body + b"\nendobj\n")

    return off, obj


def padded_object_stream(inside, megabytes):
    """An object stream holding `inside` (pairs of a number and a body), padded with blanks so
    that it inflates to about that many megabytes."""
    header, bodies = b"", b""
    for n, body in inside:
        header += b"%d %d " % (n, len(bodies))
        bodies += body + b"\n"
    z = zlib.compressobj(9)
    data = z.compress(header + bodies)
    chunk = b" " * (1 << 20)
    for _ in range(megabytes):
        data += z.compress(chunk)
    data += z.flush()
    return b"<< /Type /ObjStm /N %d /First %d /Filter /FlateDecode /Length %d >>\nstream\n" % (
        len(inside), len(header), len(data)) + data + b"\nendstream"


def with_xref_stream(out, off, held=None):
    """`out` ended by a cross-reference stream, the object after all the others, that finds the
    objects at the offsets `off` and those `held` (number: (object stream, index)) in object
    streams."""
    held = held or {}
    n = max(list(off) + list(held)) + 1
    rows = b"\x00" + (0).to_bytes(4, "big") + (65535).to_bytes(2, "big")
    for k in range(1, n):
        if k in off:
            rows += b"\x01" + off[k].to_bytes(4, "big") + (0).to_bytes(2, "big")
        else:
            rows += b"\x02" + held[k][0].to_bytes(4, "big") + held[k][1].to_bytes(2, "big")
    rows += b"\x01" + len(out).to_bytes(4, "big") + (0).to_bytes(2, "big")
    data = zlib.compress(rows)
    xref = len(out)
    out.extend(b"%d 0 obj\n<< /Type /XRef /Size %d /W [1 4 2] /Root 1 0 R /Filter /FlateDecode /Length %d >>\n"
               b"stream\n" % (n, n + 1, len(data)) + data + b"\nendstream\nendobj\nstartxref\n%d\n%%%%EOF\n" % xref)
    return bytes(out)


def inflated(megabytes):
    """Two pages whose page objects sit in an object stream padded with blanks, so that it
    inflates to about that many megabytes."""
    out = bytearray(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
    off, obj = numbered_objects(out)
    obj(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    obj(2, b"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>")
    inside = [(3, text_page(2, 6, b" /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >>")),
              (4, text_page(2, 7, b" /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >>")),
              (5, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")]
    obj(6, content(TEXTS[0]))
    obj(7, content(TEXTS[1]))
    obj(8, padded_object_stream(inside, megabytes))
    return with_xref_stream(out, off, {n: (8, i) for i, (n, _) in enumerate(inside)})


def with_startxref(doc, offset):
    return doc[:doc.rindex(b"startxref")] + b"startxref\n%d\n%%%%EOF\n" % offset


def ends():
    """Shapes of a file's end: updates cut short behind a comment or a download's bytes, or right
    after an end that stands inside them (a PDF held in a stream, "%%EOF" in a page's text), and
    whole files followed by what downloads leave, or with an end that names no section."""
    first = base()
    shapes = {}
    html = b"<!DOCTYPE html>\n<html><body><p>Desc\xe0rrega completa</p></body></html>\n"
    for cut in (40, 200, 528):
        before = b"%Actualitzacio de l'informe\n"
        shapes["comentario_cortada_%d.pdf" % cut] = first + update(first, before)[:cut]
        shapes["html_cortada_%d.pdf" % cut] = first + update(first, html)[:len(html) + cut]
    inner = pdf([b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"])
    held = update(first, extra=stream(b"/Type /EmbeddedFile", inner))
    shapes["pdf_incrustado_cortado.pdf"] = first + held[:held.index(inner) + len(inner.rstrip())]
    said = update(first, page_text=b"Versio final %%EOF de l'informe")
    shapes["eof_en_texto_cortado.pdf"] = first + said[:said.index(b"%%EOF") + 5]
    xs = xref_stream_doc()
    shapes["flujo_ref.pdf"] = xs
    shapes["flujo_ref_ceros.pdf"] = xs + bytes(4096)
    shapes["flujo_ref_html_2k.pdf"] = xs + (html * 40)[:2048]
    shapes["flujo_ref_html_60k.pdf"] = xs + (html * 1000)[:60 * 1024]
    shapes["fragmentada_clasico.pdf"] = first + b"0\r\n\r\n"
    shapes["fragmentada_flujo_ref.pdf"] = xs + b"0\r\n\r\n"
    shapes["startxref_tras_final.pdf"] = first + b"startxref\n9\n"
    xref = int(first[first.rindex(b"startxref") + 10:].split()[0])
    shapes["prev_propio.pdf"] = first.replace(b"/Root 1 0 R", b"/Root 1 0 R /Prev %d" % xref, 1)
    shapes["startxref_erroneo.pdf"] = with_startxref(first, xref - 7)
    shapes["hijo_inexistente.pdf"] = pdf([b"<< /Type /Catalog /Pages 2 0 R >>",
                                          b"<< /Type /Pages /Kids [3 0 R 9 0 R] /Count 2 >>",
                                          b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"])
    shapes["inflado_40mb.pdf"] = inflated(40)
    shapes["inflado_100mb.pdf"] = inflated(100)
    return shapes


def update_with_startxref(first, before=b"", word=b"startxref", offset=None):
    """A whole update of `first` whose own end is written with `word` in place of "startxref" and
    names `offset` (its own section when None)."""
    whole = update(first, before)
    i = whole.rindex(b"startxref")
    own = int(whole[i + 9:].split()[0])
    return whole[:i] + word + b"\n%d\n%%%%EOF\n" % (own if offset is None else offset)


def inflated_twice(megabytes):
    """One page whose objects sit in two object streams, each inflating to that many megabytes."""
    out = bytearray(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
    off, obj = numbered_objects(out)
    obj(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    obj(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    obj(5, content(TEXTS[0]))
    obj(6, padded_object_stream(
        [(3, text_page(2, 5, b" /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >>"))], megabytes))
    obj(7, padded_object_stream([(4, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")], megabytes))
    return with_xref_stream(out, off, {3: (6, 0), 4: (7, 0)})


def many_ends(count, megabytes):
    """After a whole report, `count` ends, each naming a cross-reference stream of its own that
    inflates to that many megabytes of rows and holds more rows than any file may."""
    out = bytearray(base())
    data = zlib.compress(bytes(megabytes << 20), 9)
    for k in range(count):
        at = len(out)
        out.extend(b"%d 0 obj\n<< /Type /XRef /Size 8388607 /W [1 4 2] /Root 1 0 R /Filter /FlateDecode "
                   b"/Length %d >>\nstream\n" % (20 + k, len(data)) + data
                   + b"\nendstream\nendobj\nstartxref\n%d\n%%%%EOF\n" % at)
    return bytes(out)


def later_shapes():
    """Shapes met after the first table: ends that stand inside a cut update, updates glued to
    the byte before them, comments after the end, a table entry at offset 0, a final update whose
    own end is wrong, two documents joined, web pages that mention objects and trailers, and the
    inflation and work bounds taken over the whole file."""
    first = base()
    s0 = int(first[first.rindex(b"startxref") + 10:].split()[0])
    end = b"startxref\n%d\n%%%%EOF" % s0
    shapes = {}
    # An end naming the first revision's real section, inside the update: in its /Info string, in
    # a page's text, and as the end of an uncompressed copy of the first revision it holds.
    info = update(first, extra=b"<< /Title (" + end + b") /Producer (Editor) >>")
    shapes["fin_en_info_cortado.pdf"] = first + info[:info.index(end) + len(end)]
    text = update(first, page_text=end)
    shapes["fin_en_contenido_cortado.pdf"] = first + text[:text.index(end) + len(end)]
    copy = update(first, extra=stream(b"/Type /EmbeddedFile", first))
    shapes["copia_incrustada_cortada.pdf"] = first + copy[:copy.index(first) + len(first.rstrip())]
    # An update cut 40 bytes in, its first object glued to the byte before it.
    for name, lead in (("1a", b"\x1a"), ("ff", b"\xff"), ("bom", b"\xef\xbb\xbf"),
                       ("palabra", b"<html><body><p>Desc\xe0rrega completa")):
        shapes["pegada_%s_cortada.pdf" % name] = first + update(first, lead)[:len(lead) + 40]
    # Comments run to their line's end.
    shapes["comentario_tras_final.pdf"] = first + b"%comentari 4 0 obj\n"
    shapes["comentario_trailer_cortado.pdf"] = first + b"trailer %%x\n<< /Size 10 /Root 1 0 R /Prev %d" % s0
    shapes["comentario_cabecera_cortada.pdf"] = first + b"4 0 %x\nobj\n<< /Length 90 >>\nstream\nBT /F1"
    shapes["trailer_tras_final_cortado.pdf"] = first + b"trailer\n<< /Size 10 /Root 1 0 R /Prev %d" % s0
    # pdfunite writes objects it left out as in use at offset 0.
    shapes["desplazamiento_cero.pdf"] = first.replace(b"trailer\n", b"10 1\n0000000000 00000 n \ntrailer\n", 1)
    # A whole final update whose own end is wrong, or written inside a longer word.
    shapes["actualizacion_startxref_erroneo.pdf"] = first + update_with_startxref(first, offset=s0 + 3)
    shapes["actualizacion_startxref_palabra.pdf"] = first + update_with_startxref(first, word=b"Xstartxref")
    # A cross-reference stream's document whose only end is written inside a longer word.
    shapes["flujo_ref_startxref_palabra.pdf"] = xref_stream_doc().replace(b"\nstartxref", b"\nXstartxref")
    shapes["dos_pdf_unidos.pdf"] = first + inherited()
    page = (b"<!DOCTYPE html>\n<html><body><p>Un PDF comen\xe7a amb 1 0 obj i acaba amb el trailer << "
            b"i startxref.</p>\n<pre>1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj</pre></body></html>\n")
    shapes["html_objeto_trailer_tras_final.pdf"] = first + page
    shapes["inflado_dos_40mb.pdf"] = inflated_twice(40)
    shapes["doscientos_finales.pdf"] = many_ends(200, 60)
    return shapes


def broken(first_text=TEXTS[0]):
    """The base (with this text on its first page) without its catalog named in the trailer: no
    reader can take it."""
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>",
            b"<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
            b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            text_page(2, 5, b" /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >>"),
            content(first_text)]
    return pdf(objs).replace(b"/Root 1 0 R", b"")


def lying_table():
    """About a kilobyte whose cross-reference section claims a hundred million entries."""
    doc = base()
    i = doc.index(b"xref\n0 ")
    j = doc.index(b"\n", i + 5)
    return doc[:i] + b"xref\n0 100000000" + doc[j:]


def many_pages(count):
    """A valid report of many small pages that share one content stream and the resources of
    the page tree: most of its bytes are small objects, the costliest kind to hold."""
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []

    def obj(body):
        offsets.append(len(out))
        out.extend(b"%d 0 obj\n" % len(offsets) + body + b"\nendobj\n")

    first_page = 5
    obj(b"<< /Type /Catalog /Pages 2 0 R >>")
    obj(b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % (first_page + k) for k in range(count))
        + b"] /Count %d /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> >>" % count)
    obj(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    obj(content(TEXTS[0]))
    for k in range(count):
        obj(b"<< /Type /Page /Parent 2 0 R /Contents 4 0 R /CropBox [0 0 595 842] /Rotate 0 "
            b"/UserUnit 1 /Tabs /S >>")
    xref = len(out)
    out.extend(b"xref\n0 %d\n0000000000 65535 f \n" % (len(offsets) + 1))
    for o in offsets:
        out.extend(b"%010d 00000 n \n" % o)
    out.extend(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(offsets) + 1, xref))
    return bytes(out)


def qpdf(args, src, dst):
    try:
        subprocess.run(["qpdf"] + args + [src, dst], check=True, capture_output=True)
    except FileNotFoundError:
        return False
    except subprocess.CalledProcessError as e:
        # qpdf exits with 3 for warnings; the file is written all the same
        if e.returncode != 3:
            raise
    return True


def main():
    out = sys.argv[1]
    small = "--small" in sys.argv[2:]
    os.makedirs(out, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    write("clasico.pdf", base())
    write("heredados.pdf", inherited())
    write("cabeza_65536.pdf", head_65536())
    write("hibrido.pdf", hybrid())
    write("inundacion.pdf", flood(300 if small else 60000))
    for name, data in cycles().items():
        write(name, data)
    cut, whole = cut_update()
    write("actualizacion_cortada.pdf", cut)
    write("actualizacion_entera.pdf", whole)
    # what a download left after a whole document's end: an end-of-file character and a web page
    write("bytes_tras_final.pdf", base() + b"\r\n\x1a<html><body>Desc\xe0rrega completa</body></html>\n")
    # the page shows the words "/Encrypt" as text
    write("cifrado_en_contenido.pdf", broken(b"Informe) Tj (/Encrypt"))
    write("ceros_tras_final.pdf", broken() + bytes(4096))
    write("tabla_que_miente.pdf", lying_table())
    if not small:
        for name, data in ends().items():
            write(name, data)
        for name, data in later_shapes().items():
            write(name, data)
    if not small:
        write("diez_millones_vectores.pdf", arrays(10_000_000))
        write("cien_mil_paginas.pdf", many_pages(100_000))
    src = os.path.join(out, "clasico.pdf")
    qpdf(["--object-streams=generate"], src, os.path.join(out, "flujos_objetos.pdf"))
    qpdf(["--object-streams=generate", "--qdf"], src, os.path.join(out, "flujos_objetos_qdf.pdf"))
    if qpdf(["--linearize"], src, os.path.join(out, "linealizado.pdf")) and not small:
        # its last startxref names the first page's section, at the file's start
        with open(os.path.join(out, "linealizado.pdf"), "rb") as f:
            linear = f.read()
        write("linealizado_cortado.pdf", linear + update(linear)[:300])
    qpdf(["--allow-weak-crypto", "--encrypt", "u", "p", "40", "--"], src, os.path.join(out, "cifrado_rc4_40.pdf"))
    qpdf(["--allow-weak-crypto", "--encrypt", "u", "p", "128", "--use-aes=n", "--"], src,
         os.path.join(out, "cifrado_rc4_128.pdf"))
    qpdf(["--encrypt", "", "p", "256", "--"], src, os.path.join(out, "cifrado_aes_256.pdf"))


if __name__ == "__main__":
    main()
