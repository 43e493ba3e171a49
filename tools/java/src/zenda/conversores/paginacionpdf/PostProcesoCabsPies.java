// Stand-in for the header and footer stamper:
//   PostProcesoCabsPies <draft> <t2> <t3> <t4> <first> <even> <odd> <band> <firstNumber> <n3>
//                       <merged> <output> [fontsDir]
// Stamps every page of the merged PDF with the ".xtf" template for its place (the first page,
// then even and odd pages), plus the draft template's mark when one is named, and writes the
// output through a temporary name. Any failure writes output + ".txt" with the reason, in
// Catalan, and leaves no output; an output that cannot be written gives a text with "El
// proceso no tiene acceso".
// Formats: see tools/java/FORMATS.md.
package zenda.conversores.paginacionpdf;

import com.lowagie.text.Element;
import com.lowagie.text.Rectangle;
import com.lowagie.text.pdf.BaseFont;
import com.lowagie.text.pdf.PdfContentByte;
import com.lowagie.text.pdf.PdfGState;
import com.lowagie.text.pdf.PdfReader;
import com.lowagie.text.pdf.PdfStamper;
import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.Charset;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

public class PostProcesoCabsPies {
    static final String NO_ACCESS = "El proceso no tiene acceso al archivo ";

    static final class Xtf {
        final Map<String, String> values = new HashMap<>();
        String get(String k) { return values.getOrDefault(k, ""); }
    }

    public static void main(String[] args) {
        if (args.length < 12) {
            System.err.println("PostProcesoCabsPies: calen 12 o 13 arguments");
            System.exit(2);
        }
        Preparacion.esperarTurno(new Runnable() {
            public void run() {
                try {
                    Xtf mark = new Xtf(), page = new Xtf();
                    mark.values.put("mark", "ESBORRANY");
                    page.values.put("header.left", "VEVERIVOV");
                    page.values.put("footer.center", "{page} / {pages}");
                    stampLigero(PdfLigero.paginaDePrueba(), mark, page, page, page, 70f, 1);
                } catch (Exception e) {
                    throw new RuntimeException(e);
                }
            }
        });
        File output = new File(args[11]);
        try {
            run(args, output);
        } catch (Throwable e) {
            // Running out of memory or stack included: what failed has let go of what it held.
            writeError(output, PdfLigero.causa(e, "No s'han pogut posar les capçaleres i els peus a les pàgines de l'annex"));
            System.exit(1);
        }
    }

    static void writeError(File output, String text) {
        File err = new File(output.getPath() + ".txt");
        try (Writer w = new OutputStreamWriter(Salida.nueva(err), Charset.forName("windows-1252"))) {
            w.write(text);
        } catch (IOException e) {
            System.err.println("PostProcesoCabsPies: " + text);
        }
    }

    // A template is a few lines of text: one far larger is damaged, and is never read whole.
    static final long MAX_PLANTILLA = 1 << 20;

    static Xtf read(File f) throws Exception {
        Xtf x = new Xtf();
        String text;
        try {
            // A pipe would hold the read for good, and a device feed it without end.
            if (!Files.isRegularFile(f.toPath()))
                throw new IOException("no plain file");
            if (Files.size(f.toPath()) > MAX_PLANTILLA)
                throw new PdfLigero.Causa("La plantilla de capçaleres i peus de pàgina " + f.getName()
                                          + " està malmesa: és molt més gran que cap plantilla.");
            text = new String(Files.readAllBytes(f.toPath()), Charset.forName("windows-1252"));
        } catch (IOException e) {
            throw new PdfLigero.Causa("No es pot llegir la plantilla de capçaleres i peus " + f.getName() + ".");
        }
        for (String line : text.split("\r\n|\r|\n")) {
            if (line.startsWith("#") || line.trim().isEmpty())
                continue;
            int eq = line.indexOf('=');
            if (eq > 0)
                x.values.put(line.substring(0, eq).trim(), line.substring(eq + 1));
        }
        return x;
    }

    static void run(String[] a, File output) throws Exception {
        Xtf draft = a[0].isEmpty() ? null : read(new File(a[0]));
        Xtf first = read(new File(a[4]));
        Xtf even = read(new File(a[5]));
        Xtf odd = read(new File(a[6]));
        float band = Float.parseFloat(a[7]) * 72f / 2.54f;
        int firstNumber = Integer.parseInt(a[8]);
        File merged = new File(a[10]);
        if (!merged.isFile())
            throw new PdfLigero.Causa("No s'ha trobat el fitxer de pàgines unides.");
        String fontsDir = a.length > 12 ? a[12] : "";

        if (output.exists() && !output.canWrite())
            throw new PdfLigero.Causa(NO_ACCESS + output.getPath());
        File tmp = new File(output.getPath() + ".part");
        OutputStream os;
        try {
            os = Salida.nueva(tmp);
        } catch (IOException e) {
            throw new PdfLigero.Causa(NO_ACCESS + output.getPath());
        }
        try {
            byte[] ligero = PdfLigero.oConIText("PostProcesoCabsPies", "stamping with iText", new PdfLigero.Trabajo() {
                public byte[] hacer() throws Exception {
                    return stampLigero(merged, draft, first, even, odd, band, firstNumber);
                }
            });
            if (ligero != null)
                os.write(ligero);
            else
                stamp(paginasPropias(merged), os, draft, first, even, odd, band, firstNumber, fontsDir);
            os.close();
        } catch (Throwable e) {
            try {
                os.close();
            } catch (IOException cerrando) {
                // the run fails with the first cause all the same
            }
            Salida.borrar(tmp);
            throw e;
        }
        Salida.borrar(output);
        if (!Salida.ponerEnSuSitio(tmp, output)) {
            Salida.borrar(tmp);
            throw new PdfLigero.Causa(NO_ACCESS + output.getPath());
        }
    }

    // A reader of the file in which every page is an object of its own: a page listed twice in
    // the page tree would be stamped twice over, with both numbers on both, so such a file is
    // copied first (the copy gives each its own object).
    static PdfReader paginasPropias(File f) throws Exception {
        PdfReader reader = PdfMerge.abrir(f);
        if (reader.getNumberOfPages() == 0) {
            reader.close();
            throw new PdfLigero.Rechazo(f.getName(), PdfLigero.SIN_PAGINAS);
        }
        java.util.Set<Integer> vistas = new java.util.HashSet<>();
        for (int i = 1; i <= reader.getNumberOfPages(); ++i)
            if (!vistas.add(reader.getPageOrigRef(i).getNumber())) {
                reader.close();
                java.io.ByteArrayOutputStream copia = new java.io.ByteArrayOutputStream();
                PdfMerge.copy(java.util.Collections.<Object>singletonList(f), copia);
                return new PdfReader(copia.toByteArray());
            }
        return reader;
    }

    // Every page of `reader` stamped with its template into `os` (left open).
    static void stamp(PdfReader reader, OutputStream os, Xtf draft, Xtf first, Xtf even, Xtf odd, float band,
                      int firstNumber, String fontsDir) throws Exception {
        PdfStamper stamper = new PdfStamper(reader, os);
        BaseFont font = font(fontsDir, false);
        BaseFont bold = draft != null ? font(fontsDir, true) : null;
        int pages = reader.getNumberOfPages();
        for (int i = 1; i <= pages; ++i) {
            Rectangle size = visibleGirada(reader, i);
            PdfContentByte over = stamper.getOverContent(i);
            if (draft != null)
                mark(over, draft.get("mark"), bold, size);
            for (Linea l : lineas(draft, first, even, odd, band, firstNumber, i, pages, size.getLeft(), size.getBottom(),
                                  size.getRight(), size.getTop()))
                line(over, font, l.size, l.align, l.text, l.x, l.y);
        }
        stamper.close();
        reader.close();
    }

    // The part of a page shown (its CropBox within its MediaBox; the MediaBox without a CropBox),
    // as {llx, lly, urx, ury}; boxes are given as any two opposite corners.
    static float[] visible(float[] media, float[] crop) {
        float[] m = {Math.min(media[0], media[2]), Math.min(media[1], media[3]), Math.max(media[0], media[2]),
                     Math.max(media[1], media[3])};
        if (crop == null)
            return m;
        float[] v = {Math.max(m[0], Math.min(crop[0], crop[2])), Math.max(m[1], Math.min(crop[1], crop[3])),
                     Math.min(m[2], Math.max(crop[0], crop[2])), Math.min(m[3], Math.max(crop[1], crop[3]))};
        return v[0] < v[2] && v[1] < v[3] ? v : m;
    }

    // The visible part of page i in the frame iText's over content draws in, which for a rotated
    // page is turned with it (the turns of PdfStamper's "cm" about the MediaBox's far corner).
    static Rectangle visibleGirada(PdfReader reader, int i) {
        Rectangle m = reader.getPageSize(i), c = reader.getCropBox(i); // the MediaBox without a CropBox
        float[] v = visible(new float[] {m.getLeft(), m.getBottom(), m.getRight(), m.getTop()},
                            new float[] {c.getLeft(), c.getBottom(), c.getRight(), c.getTop()});
        float r = m.getRight(), t = m.getTop();
        switch (reader.getPageRotation(i)) {
        case 90:
            return new Rectangle(v[1], r - v[2], v[3], r - v[0]);
        case 180:
            return new Rectangle(r - v[2], t - v[3], r - v[0], t - v[1]);
        case 270:
            return new Rectangle(t - v[3], v[0], t - v[1], v[2]);
        default:
            return new Rectangle(v[0], v[1], v[2], v[3]);
        }
    }

    // A box of four numbers, as written; null when the page has none.
    static float[] caja(Object b, String nombre) throws PdfLigero.Unsupported {
        if (b == null)
            return null;
        if (!(b instanceof List) || ((List<?>) b).size() != 4)
            throw new PdfLigero.Unsupported("a page " + nombre + " not given as four numbers");
        float[] r = new float[4];
        for (int k = 0; k < 4; ++k) {
            Object v = ((List<?>) b).get(k);
            if (!(v instanceof PdfLigero.Raw))
                throw new PdfLigero.Unsupported("a page " + nombre + " not given as four numbers");
            r[k] = Float.parseFloat(((PdfLigero.Raw) v).texto());
        }
        return r;
    }

    // The same stamping as stamp(), written by PdfLigero: each page's content wrapped in "q" and
    // "Q" and followed by the header, footer and mark, in the standard Helvetica faces.
    static byte[] stampLigero(Object merged, final Xtf draft, final Xtf first, final Xtf even, final Xtf odd,
                              final float band, final int firstNumber) throws Exception {
        final Helvetica font = new Helvetica(false);
        final Helvetica bold = draft != null ? new Helvetica(true) : null;
        final PdfLigero.Ref[] shared = new PdfLigero.Ref[3];
        List<Object> sources = new ArrayList<>();
        sources.add(merged);
        return PdfLigero.unir(sources, new PdfLigero.Anadido() {
            public void anadir(int index, int pages, Map<String, Object> page, PdfLigero.Writer w, List<Object> contents,
                               Map<String, Object> resources) throws Exception {
                if (shared[0] == null) {
                    shared[0] = PdfLigero.fuenteEstandar(w, font.baseFont);
                    if (bold != null) {
                        shared[1] = PdfLigero.fuenteEstandar(w, bold.baseFont);
                        shared[2] = w.reserve();
                        Map<String, Object> gs = new LinkedHashMap<>();
                        gs.put("Type", new PdfLigero.Raw("/ExtGState"));
                        gs.put("ca", new PdfLigero.Raw("0.25"));
                        w.writeObject(shared[2], gs);
                    }
                }
                Object rot = page.get("Rotate");
                if (rot instanceof PdfLigero.Raw && Float.parseFloat(((PdfLigero.Raw) rot).texto()) % 360 != 0)
                    throw new PdfLigero.Unsupported("a rotated page");
                float[] media = caja(page.get("MediaBox"), "MediaBox");
                if (media == null)
                    throw new PdfLigero.Unsupported("a page without its size");
                float[] box = visible(media, caja(page.get("CropBox"), "CropBox"));
                float llx = box[0], lly = box[1], urx = box[2], ury = box[3];

                StringBuilder c = new StringBuilder("Q\nq\n");
                if (draft != null && !draft.get("mark").isEmpty()) {
                    byte[] m = draft.get("mark").getBytes(W1252);
                    double a = 55 * Math.PI / 180.0;
                    float cos = (float) Math.cos(a), sin = (float) Math.sin(a);
                    float half = bold.width(m, 72) / 2;
                    float x = (llx + urx) / 2, y = (lly + ury) / 2;
                    x -= half * cos;
                    y -= half * sin;
                    c.append("q\n/VVGS1 gs\nBT\n/VVF2 72 Tf\n").append(num(0xB0 / 255f)).append(' ').append(num(0x30 / 255f))
                        .append(' ').append(num(0x30 / 255f)).append(" rg\n").append(num(cos)).append(' ').append(num(sin))
                        .append(' ').append(num(-sin)).append(' ').append(num(cos)).append(' ').append(num(x)).append(' ')
                        .append(num(y)).append(" Tm\n");
                    literal(m, c);
                    c.append("Tj\n1 0 0 1 0 0 Tm\nET\nQ\n");
                }
                for (Linea l : lineas(draft, first, even, odd, band, firstNumber, index + 1, pages, llx, lly, urx, ury))
                    textLine(c, font, l.size, l.align, l.text, l.x, l.y);
                c.append("Q\n");
                contents.add(0, PdfLigero.stream("q\n"));
                contents.add(PdfLigero.stream(c.toString()));

                Map<String, Object> f = tabla(resources, "Font");
                if (f.containsKey("VVF1") || f.containsKey("VVF2"))
                    throw new PdfLigero.Unsupported("the page already names a font VVF1");
                f.put("VVF1", shared[0]);
                if (shared[1] != null)
                    f.put("VVF2", shared[1]);
                if (shared[2] != null) {
                    Map<String, Object> gd = tabla(resources, "ExtGState");
                    if (gd.containsKey("VVGS1"))
                        throw new PdfLigero.Unsupported("the page already names a graphics state VVGS1");
                    gd.put("VVGS1", shared[2]);
                }
            }
        });
    }

    // The page's table of resources of one kind (fonts, graphics states), a new one put in when
    // it has none, to add names to.
    static Map<String, Object> tabla(Map<String, Object> resources, String kind) {
        Object t = resources.get(kind);
        @SuppressWarnings("unchecked")
        Map<String, Object> m = t instanceof Map ? (Map<String, Object>) t : new LinkedHashMap<String, Object>();
        resources.put(kind, m);
        return m;
    }

    // A line of text to draw: align 0 left of x, 1 centred on it, 2 right of it (iText's
    // Element.ALIGN_LEFT, ALIGN_CENTER and ALIGN_RIGHT).
    static final class Linea {
        final String text;
        final int align;
        final float x, y, size;

        Linea(String text, int align, float x, float y, float size) {
            this.text = text;
            this.align = align;
            this.x = x;
            this.y = y;
            this.size = size;
        }
    }

    // The header and footer lines of page `i` (from 1) of `pages`, on a page with these bounds:
    // the first page's template, then even and odd pages', and the draft's second header line.
    // Empty lines are left out.
    static List<Linea> lineas(Xtf draft, Xtf first, Xtf even, Xtf odd, float band, int firstNumber, int i, int pages,
                              float llx, float lly, float urx, float ury) {
        Xtf t = i == 1 ? first : (i % 2 == 0 ? even : odd);
        int number = firstNumber + i - 1;
        float fs = parse(t.get("size"), 8f);
        float top = ury - band / 2;
        float bottom = lly + band / 2 - fs / 2;
        float left = llx + 57, right = urx - 57;
        float mid = (left + right) / 2;
        String[] keys = {"header.left", "header.center", "header.right", "footer.left", "footer.center", "footer.right"};
        String[] texts = new String[keys.length + 1];
        for (int k = 0; k < keys.length; ++k)
            texts[k] = fill(t.get(keys[k]), number, pages);
        texts[keys.length] = draft != null ? fill(draft.get("header.center"), number, pages) : "";
        float[] xs = {left, mid, right};
        List<Linea> r = new ArrayList<>();
        for (int k = 0; k < texts.length; ++k) {
            if (texts[k].isEmpty())
                continue;
            if (k < keys.length)
                r.add(new Linea(texts[k], k % 3, xs[k % 3], k < 3 ? top : bottom, fs));
            else
                r.add(new Linea(texts[k], 1, mid, top - fs - 2, fs));
        }
        return r;
    }

    static final Charset W1252 = Charset.forName("windows-1252");

    // A line as line() draws it: align 0 left, 1 centre, 2 right of x.
    static void textLine(StringBuilder c, Helvetica font, float size, int align, String text, float x, float y) {
        if (text.isEmpty())
            return;
        byte[] t = text.getBytes(W1252);
        float w = font.width(t, size);
        if (align == 1)
            x -= w / 2;
        else if (align == 2)
            x -= w;
        c.append("BT\n/VVF1 ").append(num(size)).append(" Tf\n0 g\n1 0 0 1 ").append(num(x)).append(' ').append(num(y))
            .append(" Tm\n");
        literal(t, c);
        c.append("Tj\nET\n");
    }

    static void literal(byte[] t, StringBuilder c) {
        c.append('(');
        for (byte b : t) {
            char ch = (char) (b & 0xFF);
            if (ch == '(' || ch == ')' || ch == '\\')
                c.append('\\').append(ch);
            else if (ch == '\r')
                c.append("\\r");
            else if (ch == '\n')
                c.append("\\n");
            else
                c.append(ch);
        }
        c.append(')');
    }

    // A number as iText writes it: five decimals below one, two up to 32767, none beyond.
    static String num(float f) {
        double d = f;
        if (Math.abs(d) < 0.000015)
            return "0";
        String sign = d < 0 ? "-" : "";
        d = Math.abs(d);
        if (d < 1.0) {
            d += 0.000005;
            if (d >= 1)
                return sign + "1";
            String digits = Integer.toString((int) (d * 100000));
            digits = "00000".substring(digits.length()) + digits;
            int end = digits.length();
            while (end > 0 && digits.charAt(end - 1) == '0')
                --end;
            return end == 0 ? "0" : sign + "0." + digits.substring(0, end);
        }
        if (d <= 32767) {
            int v = (int) ((d + 0.005) * 100);
            int whole = v / 100, frac = v % 100;
            if (frac == 0)
                return sign + whole;
            return sign + whole + "." + (frac % 10 == 0 ? Integer.toString(frac / 10) : (frac < 10 ? "0" + frac : Integer.toString(frac)));
        }
        return sign + (long) (d + 0.5);
    }

    static float parse(String v, float fallback) {
        try {
            return v.trim().isEmpty() ? fallback : Float.parseFloat(v.trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    static String fill(String text, int page, int pages) {
        return text.replace("{page}", Integer.toString(page)).replace("{pages}", Integer.toString(pages));
    }

    // Colours are set as numbers: a java.awt.Color would start the AWT toolkit for nothing.
    static void line(PdfContentByte cb, BaseFont font, float size, int align, String text, float x, float y) {
        if (text.isEmpty())
            return;
        cb.beginText();
        cb.setFontAndSize(font, size);
        cb.setGrayFill(0);
        cb.showTextAligned(align, text, x, y, 0);
        cb.endText();
    }

    static void mark(PdfContentByte cb, String text, BaseFont font, Rectangle size) {
        if (text.isEmpty())
            return;
        cb.saveState();
        PdfGState gs = new PdfGState();
        gs.setFillOpacity(0.25f);
        cb.setGState(gs);
        cb.beginText();
        cb.setFontAndSize(font, 72);
        cb.setRGBColorFill(0xB0, 0x30, 0x30);
        cb.showTextAligned(Element.ALIGN_CENTER, text, (size.getLeft() + size.getRight()) / 2,
                           (size.getBottom() + size.getTop()) / 2, 55);
        cb.endText();
        cb.restoreState();
    }

    // The standard Helvetica faces (drawn with their metric twins): no font file to read.
    static BaseFont font(String folder, boolean bold) throws Exception {
        return BaseFont.createFont(bold ? BaseFont.HELVETICA_BOLD : BaseFont.HELVETICA, BaseFont.CP1252,
                                   BaseFont.NOT_EMBEDDED);
    }
}
