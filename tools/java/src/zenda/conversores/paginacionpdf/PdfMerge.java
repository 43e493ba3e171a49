// Stand-in for the page merger: PdfMerge <workFolder> <merged>. B is the merged file's name
// without "tempTotal.pdf"; exactly the files B + "temp" + digits + ".pdf" of the work folder
// are merged, in numeric order. On failure no merged file is left, and <merged>.txt holds the
// cause.
package zenda.conversores.paginacionpdf;

import com.lowagie.text.Document;
import com.lowagie.text.exceptions.BadPasswordException;
import com.lowagie.text.pdf.PRIndirectReference;
import com.lowagie.text.pdf.PRTokeniser;
import com.lowagie.text.pdf.PdfArray;
import com.lowagie.text.pdf.PdfCopy;
import com.lowagie.text.pdf.PdfDictionary;
import com.lowagie.text.pdf.PdfName;
import com.lowagie.text.pdf.PdfObject;
import com.lowagie.text.pdf.PdfReader;
import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.math.BigInteger;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

public class PdfMerge {
    public static void main(String[] args) {
        if (args.length < 2) {
            System.err.println("PdfMerge <carpeta de treball> <fitxer de pàgines unides>");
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
        } catch (Throwable e) {
            // Running out of memory or stack included: the cause is written all the same, as
            // what failed has let go of what it held.
            Salida.borrar(tmp);
            String causa = PdfLigero.causa(e, "No s'han pogut unir les pàgines de l'annex");
            System.err.println("PdfMerge: " + causa);
            PostProcesoCabsPies.writeError(merged, causa);
            System.exit(1);
        }
    }

    static void merge(File folder, File merged, File tmp) throws Exception {
        String name = merged.getName();
        if (!name.endsWith("tempTotal.pdf"))
            throw new PdfLigero.Causa("El fitxer de pàgines unides no té el nom que li correspon.");
        String base = name.substring(0, name.length() - "tempTotal.pdf".length());
        Pattern own = Pattern.compile(Pattern.quote(base) + "temp([0-9]+)\\.pdf");
        List<Object[]> pages = new ArrayList<>();
        File[] files = folder.listFiles();
        if (files == null)
            throw new PdfLigero.Causa("No es pot llegir la carpeta de treball " + folder + ".");
        for (File f : files) {
            Matcher m = own.matcher(f.getName());
            if (m.matches() && f.isFile())
                pages.add(new Object[] {new BigInteger(m.group(1)), f});
        }
        if (pages.isEmpty())
            throw new PdfLigero.Causa("No hi ha cap part de l'annex convertida a PDF a la carpeta " + folder + ".");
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
        OutputStream os;
        try {
            os = Salida.nueva(tmp);
        } catch (IOException e) {
            throw new PdfLigero.Causa("No es pot escriure el fitxer de pàgines unides a la carpeta " + folder + ".");
        }
        try (OutputStream o = os) {
            if (ligero != null)
                o.write(ligero);
            else
                copy(sources, o);
        }
        Salida.borrar(merged);
        if (!Salida.ponerEnSuSitio(tmp, merged))
            throw new PdfLigero.Causa("No es pot escriure el fitxer de pàgines unides a la carpeta " + folder + ".");
    }

    // iText's reader with the small reader's checks, for the files iText reads wrong or never
    // finishes: a cross-reference entry that leads to an object of another number (iText would
    // take that object for this one), a page tree that holds itself or is deeper than the
    // small reader goes (iText descends it by recursion). A page tree node without kids holds
    // no page, as in the small reader (iText would take it for a blank page).
    static final class Lector extends PdfReader {
        // Found while the superclass's constructor reads, so with no initializer, which would
        // run after it and wipe it.
        private String rechazo;

        Lector(String ruta) throws IOException {
            super(ruta);
        }

        Lector(byte[] pdf) throws IOException {
            super(pdf);
        }

        // Also after iText has rebuilt a table it could not read: the rebuilt entries agree.
        @Override
        protected void readDocObj() throws IOException {
            for (int k = 2; rechazo == null && k + 1 < xref.length; k += 2) {
                if (xref[k] <= 0 || xref[k + 1] > 0)
                    continue; // free, or in an object stream
                tokens.seek(xref[k]);
                tokens.nextValidToken();
                if (tokens.getTokenType() == PRTokeniser.TK_NUMBER && tokens.intValue() != k / 2)
                    rechazo = PdfLigero.entradaAjena(k / 2);
            }
            super.readDocObj();
        }

        @Override
        protected void readPages() throws IOException {
            if (rechazo == null) {
                PdfDictionary catalogo = trailer.getAsDict(PdfName.ROOT);
                if (catalogo != null)
                    rechazo = arbol(catalogo.get(PdfName.PAGES), new HashSet<Integer>(), new HashSet<Integer>(), 0);
            }
            if (rechazo != null)
                throw new Rechazado(rechazo);
            super.readPages();
        }

        // What is wrong with the page tree below `nodo`, or null; `camino` holds the nodes above
        // it, `hechos` those whose branch is checked.
        private String arbol(PdfObject nodo, Set<Integer> camino, Set<Integer> hechos, int nivel) {
            if (nivel > PdfLigero.MAX_NIVELES)
                return PdfLigero.ARBOL_NIVELES;
            int num = nodo instanceof PRIndirectReference ? ((PRIndirectReference) nodo).getNumber() : -1;
            if (num >= 0 && camino.contains(num))
                return PdfLigero.ARBOL_CICLO;
            if (num >= 0 && hechos.contains(num))
                return null;
            PdfObject o = getPdfObject(nodo);
            if (!(o instanceof PdfDictionary))
                return null; // iText's own failure
            PdfDictionary d = (PdfDictionary) o;
            PdfArray kids = d.getAsArray(PdfName.KIDS);
            if (kids == null) {
                if (PdfName.PAGES.equals(d.getAsName(PdfName.TYPE)))
                    d.put(PdfName.KIDS, new PdfArray());
                return null;
            }
            if (num >= 0)
                camino.add(num);
            for (int k = 0; k < kids.size(); ++k) {
                String r = arbol(kids.getPdfObject(k), camino, hechos, nivel + 1);
                if (r != null)
                    return r;
            }
            camino.remove(num);
            if (num >= 0)
                hechos.add(num);
            return null;
        }
    }

    // A file the checked reader refuses, out of iText's constructor.
    static final class Rechazado extends IOException {
        private static final long serialVersionUID = 1L;
        Rechazado(String causa) { super(causa); }
    }

    // iText's reader of a source (a file, or a PDF in memory). An encrypted file is refused as the
    // small reader refuses it: iText copies or stamps one only with its owner's password.
    static PdfReader abrir(Object source) throws Exception {
        String nombre = source instanceof File ? ((File) source).getName() : "";
        PdfReader reader;
        try {
            reader = source instanceof File ? new Lector(((File) source).getPath()) : new Lector((byte[]) source);
        } catch (BadPasswordException e) {
            throw new PdfLigero.Rechazo(nombre, "està xifrat");
        } catch (Rechazado e) {
            throw new PdfLigero.Rechazo(nombre, e.getMessage());
        } catch (StackOverflowError e) {
            throw new PdfLigero.Rechazo(nombre, PdfLigero.NIVELES);
        } catch (IOException | RuntimeException e) {
            throw new PdfLigero.Rechazo(nombre, "està malmès o no és un PDF (" + PdfLigero.detalle(e) + ")");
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
        int total = 0;
        for (Object source : sources) {
            PdfReader reader = abrir(source);
            total += reader.getNumberOfPages();
            for (int i = 1; i <= reader.getNumberOfPages(); ++i)
                copy.addPage(copy.getImportedPage(reader, i));
            copy.freeReader(reader);
            reader.close();
        }
        if (total == 0)
            throw sources.size() == 1 && sources.get(0) instanceof File
                ? new PdfLigero.Rechazo(((File) sources.get(0)).getName(), PdfLigero.SIN_PAGINAS)
                : new PdfLigero.Causa(PdfLigero.SIN_PAGINAS_TODOS);
        doc.close();
    }
}
