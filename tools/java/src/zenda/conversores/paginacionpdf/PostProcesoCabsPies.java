// Stand-in for the header and footer stamper:
//   PostProcesoCabsPies <draft> <t2> <t3> <t4> <first> <even> <odd> <band> <firstNumber> <n3>
//                       <merged> <output> [fontsDir]
// Stamps every page of the merged PDF with the ".xtf" template for its place (the first page,
// then even and odd pages), plus the draft template's mark when one is named, and writes the
// output through a temporary name. Any failure writes output + ".txt" with the reason; an
// output that cannot be written gives a text with "El proceso no tiene acceso".
// Formats: see tools/java/FORMATS.md.
package zenda.conversores.paginacionpdf;

import com.lowagie.text.Element;
import com.lowagie.text.Rectangle;
import com.lowagie.text.pdf.BaseFont;
import com.lowagie.text.pdf.PdfContentByte;
import com.lowagie.text.pdf.PdfGState;
import com.lowagie.text.pdf.PdfReader;
import com.lowagie.text.pdf.PdfStamper;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.Charset;
import java.nio.file.Files;
import java.util.HashMap;
import java.util.Map;

public class PostProcesoCabsPies {
    static final String NO_ACCESS = "El proceso no tiene acceso al archivo ";

    static final class Xtf {
        final Map<String, String> values = new HashMap<>();
        String get(String k) { return values.getOrDefault(k, ""); }
    }

    public static void main(String[] args) {
        if (args.length < 12) {
            System.err.println("PostProcesoCabsPies: 12 or 13 arguments expected");
            System.exit(2);
        }
        Preparacion.esperarTurno(new Runnable() {
            public void run() {
                try {
                    Xtf mark = new Xtf(), page = new Xtf();
                    mark.values.put("mark", "ESBORRANY");
                    page.values.put("header.left", "VEVERIVOV");
                    page.values.put("footer.center", "{page} / {pages}");
                    stamp(new PdfReader(Preparacion.paginaDePrueba()), new ByteArrayOutputStream(), mark, page, page,
                          page, 70f, 1, "");
                } catch (Exception e) {
                    throw new RuntimeException(e);
                }
            }
        });
        File output = new File(args[11]);
        try {
            run(args, output);
        } catch (Exception e) {
            String m = e.getMessage() == null ? e.toString() : e.getMessage();
            writeError(output, m);
            System.exit(1);
        }
    }

    static void writeError(File output, String text) {
        File err = new File(output.getPath() + ".txt");
        try (Writer w = new OutputStreamWriter(new FileOutputStream(err), Charset.forName("windows-1252"))) {
            w.write(text);
        } catch (IOException e) {
            System.err.println("PostProcesoCabsPies: " + text);
        }
    }

    static Xtf read(File f) throws Exception {
        Xtf x = new Xtf();
        String text = new String(Files.readAllBytes(f.toPath()), Charset.forName("windows-1252"));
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
            throw new Exception("No s'ha trobat el fitxer de pàgines " + merged.getName() + ".");
        String fontsDir = a.length > 12 ? a[12] : "";

        if (output.exists() && !output.canWrite())
            throw new Exception(NO_ACCESS + output.getPath());
        File tmp = new File(output.getPath() + ".part");
        FileOutputStream os;
        try {
            os = new FileOutputStream(tmp);
        } catch (IOException e) {
            throw new Exception(NO_ACCESS + output.getPath());
        }
        try {
            stamp(new PdfReader(merged.getPath()), os, draft, first, even, odd, band, firstNumber, fontsDir);
            os.close();
        } catch (Exception e) {
            os.close();
            tmp.delete();
            throw e;
        }
        output.delete();
        if (!tmp.renameTo(output)) {
            tmp.delete();
            throw new Exception(NO_ACCESS + output.getPath());
        }
    }

    // Every page of `reader` stamped with its template into `os` (left open).
    static void stamp(PdfReader reader, OutputStream os, Xtf draft, Xtf first, Xtf even, Xtf odd, float band,
                      int firstNumber, String fontsDir) throws Exception {
        PdfStamper stamper = new PdfStamper(reader, os);
        BaseFont font = font(fontsDir, false);
        BaseFont bold = draft != null ? font(fontsDir, true) : null;
        int pages = reader.getNumberOfPages();
        for (int i = 1; i <= pages; ++i) {
            Xtf t = i == 1 ? first : (i % 2 == 0 ? even : odd);
            Rectangle size = reader.getPageSizeWithRotation(i);
            PdfContentByte over = stamper.getOverContent(i);
            if (draft != null)
                mark(over, draft.get("mark"), bold, size);
            int number = firstNumber + i - 1;
            float fs = parse(t.get("size"), 8f);
            float top = size.getTop() - band / 2;
            float bottom = size.getBottom() + band / 2 - fs / 2;
            float left = size.getLeft() + 57, right = size.getRight() - 57;
            float mid = (left + right) / 2;
            line(over, font, fs, Element.ALIGN_LEFT, fill(t.get("header.left"), number, pages), left, top);
            line(over, font, fs, Element.ALIGN_CENTER, fill(t.get("header.center"), number, pages), mid, top);
            line(over, font, fs, Element.ALIGN_RIGHT, fill(t.get("header.right"), number, pages), right, top);
            line(over, font, fs, Element.ALIGN_LEFT, fill(t.get("footer.left"), number, pages), left, bottom);
            line(over, font, fs, Element.ALIGN_CENTER, fill(t.get("footer.center"), number, pages), mid, bottom);
            line(over, font, fs, Element.ALIGN_RIGHT, fill(t.get("footer.right"), number, pages), right, bottom);
            if (draft != null) {
                line(over, font, fs, Element.ALIGN_CENTER, fill(draft.get("header.center"), number, pages), mid, top - fs - 2);
            }
        }
        stamper.close();
        reader.close();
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
