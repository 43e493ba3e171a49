// Stand-in for the page merger: PdfMerge <workFolder> <merged>. B is the merged file's name
// without "tempTotal.pdf"; exactly the files B + "temp" + digits + ".pdf" of the work folder
// are merged, in numeric order. On failure no merged file is left.
package zenda.conversores.paginacionpdf;

import com.lowagie.text.Document;
import com.lowagie.text.exceptions.BadPasswordException;
import com.lowagie.text.pdf.PdfCopy;
import com.lowagie.text.pdf.PdfReader;
import java.io.File;
import java.io.FileOutputStream;
import java.io.OutputStream;
import java.math.BigInteger;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

public class PdfMerge {
    public static void main(String[] args) {
        if (args.length < 2) {
            System.err.println("PdfMerge <workFolder> <merged>");
            System.exit(2);
        }
        Preparacion.esperarTurno(new Runnable() {
            public void run() {
                try {
                    List<Object> prueba = new ArrayList<>();
                    prueba.add(PdfLigero.paginaDePrueba());
                    PdfLigero.unir(prueba, null);
                } catch (Exception e) {
                    throw new RuntimeException(e);
                }
            }
        });
        File merged = new File(args[1]);
        File tmp = new File(merged.getPath() + ".part");
        try {
            merge(new File(args[0]), merged, tmp);
        } catch (Exception e) {
            tmp.delete();
            System.err.println("PdfMerge: " + e);
            System.exit(1);
        }
    }

    static void merge(File folder, File merged, File tmp) throws Exception {
        String name = merged.getName();
        if (!name.endsWith("tempTotal.pdf"))
            throw new Exception("the merged file must end in tempTotal.pdf");
        String base = name.substring(0, name.length() - "tempTotal.pdf".length());
        Pattern own = Pattern.compile(Pattern.quote(base) + "temp([0-9]+)\\.pdf");
        List<Object[]> pages = new ArrayList<>();
        File[] files = folder.listFiles();
        if (files == null)
            throw new Exception("cannot list " + folder);
        for (File f : files) {
            Matcher m = own.matcher(f.getName());
            if (m.matches() && f.isFile())
                pages.add(new Object[] {new BigInteger(m.group(1)), f});
        }
        if (pages.isEmpty())
            throw new Exception("no pages to merge");
        pages.sort(new java.util.Comparator<Object[]>() {
            public int compare(Object[] a, Object[] b) {
                return ((BigInteger) a[0]).compareTo((BigInteger) b[0]);
            }
        });
        List<Object> sources = new ArrayList<>();
        for (Object[] p : pages)
            sources.add(p[1]);
        byte[] ligero = PdfLigero.oConIText("PdfMerge", "merging with iText", new PdfLigero.Trabajo() {
            public byte[] hacer() throws Exception {
                return PdfLigero.unir(sources, null);
            }
        });
        try (FileOutputStream os = new FileOutputStream(tmp)) {
            if (ligero != null)
                os.write(ligero);
            else
                copy(sources, os);
        }
        merged.delete();
        if (!tmp.renameTo(merged))
            throw new Exception("cannot write " + merged);
    }

    // iText's reader of a source (a file, or a PDF in memory). An encrypted file is refused as the
    // small reader refuses it: iText copies or stamps one only with its owner's password.
    static PdfReader abrir(Object source) throws Exception {
        String nombre = source instanceof File ? ((File) source).getName() : "";
        PdfReader reader;
        try {
            reader = source instanceof File ? new PdfReader(((File) source).getPath()) : new PdfReader((byte[]) source);
        } catch (BadPasswordException e) {
            throw new PdfLigero.Rechazo(nombre, "està xifrat");
        }
        if (reader.isEncrypted()) {
            reader.close();
            throw new PdfLigero.Rechazo(nombre, "està xifrat");
        }
        return reader;
    }

    // Every page of the sources (files, or PDFs in memory), in order, into one document written
    // to `os`; one source is open at a time.
    static void copy(List<Object> sources, OutputStream os) throws Exception {
        Document doc = new Document();
        PdfCopy copy = new PdfCopy(doc, os);
        doc.open();
        for (Object source : sources) {
            PdfReader reader = abrir(source);
            for (int i = 1; i <= reader.getNumberOfPages(); ++i)
                copy.addPage(copy.getImportedPage(reader, i));
            copy.freeReader(reader);
            reader.close();
        }
        doc.close();
    }
}
