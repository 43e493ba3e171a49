package com.zazire.adjuntador;

import com.lowagie.text.exceptions.BadPasswordException;
import com.lowagie.text.pdf.PRIndirectReference;
import com.lowagie.text.pdf.PRTokeniser;
import com.lowagie.text.pdf.PdfArray;
import com.lowagie.text.pdf.PdfDictionary;
import com.lowagie.text.pdf.PdfName;
import com.lowagie.text.pdf.PdfObject;
import com.lowagie.text.pdf.PdfReader;
import com.lowagie.text.pdf.RandomAccessFileOrArray;

import java.io.File;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.RandomAccessFile;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.util.HashSet;
import java.util.Set;

import zenda.conversores.paginacionpdf.Preparacion;
import zenda.conversores.paginacionpdf.Salida;

/**
 * Examines the project report that the application is about to attach.
 *
 * Arguments: the answer file ("tmp_" + name), the chosen file, and the copy to examine
 * ("pdf_" + name). The copy is opened with iText's full reader, which also reads
 * cross-reference streams and object streams (PDF 1.5 and later).
 *
 * The program gives the document alone: the chosen file up to the end the in-house PDF library
 * found for it (what a download left after that end is cut off), and only once the library has
 * read it. Where the document ends is not decided here again.
 *
 * Started ahead (see Preparacion), before the user has chosen the report, the tool reads a small
 * report of its own in memory while it waits for its turn, and reads the files its arguments
 * name (fixed names in its run's folder) only once the turn is given: the program writes them
 * meanwhile. Its input closed without a turn (the choice cancelled, the program gone), it ends
 * having touched nothing.
 *
 * Answer: the report is accepted when the answer file is written and not empty; otherwise the
 * answer file + ".txt" holds the reason, one of the sentences below. The user reads that
 * sentence, so it says what is wrong with the file, never what iText or Java said. A heap that
 * runs out says nothing of the file (it depends on the machine's memory): the answer file is
 * then left empty, which leaves the judgement to the library, whose bounds follow from the file.
 */
public final class Main {

    // The page tree is walked here, not by iText, which descends it by the counts its nodes
    // declare and never ends on a tree that holds itself or whose counts lie. As the annex tools
    // do, deeper trees and trees that hold themselves are refused.
    static final int MAX_NIVELLS = 256;

    // Every reason the tool gives; the program shows no other.
    static final String BUIT = "El fitxer és buit.";
    static final String SENSE_CAPCALERA = "El fitxer no és un document PDF: no comença com un PDF.";
    static final String XIFRAT = "El document PDF està xifrat. Deseu-lo sense contrasenya ni restriccions i torneu-ho a provar.";
    static final String ARBRE_CICLE = "L'arbre de pàgines es conté a si mateix.";
    static final String ARBRE_NIVELLS = "L'arbre de pàgines té més de " + MAX_NIVELLS + " nivells.";
    static final String MALMES = "El document PDF està malmès i no es pot llegir.";

    // Where iText looks for the header and for the last "startxref".
    private static final int FINESTRA = 1024;

    /** A refusal whose reason is already one of the sentences above. */
    static final class Rebuig extends IOException {
        Rebuig(String motiu) {
            super(motiu);
        }
    }

    private Main() {
    }

    public static void main(String[] args) {
        if (args.length < 3) {
            System.err.println("us: Main <tmp_fitxer> <fitxer triat> <pdf_fitxer>");
            System.exit(2);
        }
        Preparacion.esperarTurno(new Runnable() {
            public void run() {
                try {
                    provar();
                } catch (IOException e) {
                    throw new RuntimeException(e);
                }
            }
        });
        final File resposta = new File(args[0]);
        final File triat = new File(args[1]);
        final File copia = new File(args[2]);
        final File motiu = new File(args[0] + ".txt");
        final File examinat = copia.isFile() ? copia : triat;
        try {
            escriure(resposta, examinar(examinat));
        } catch (OutOfMemoryError t) {
            try {
                Salida.borrar(resposta);
                escriure(resposta, "");
            } catch (Throwable e) {
                System.exit(1);
            }
        } catch (Throwable t) {
            try {
                Salida.borrar(resposta);
                escriure(motiu, classificar(examinat, t) + "\n");
            } catch (Throwable e) {
                System.err.println(e);
                System.exit(1);
            }
        }
    }

    /** Reads a one-page report held in memory as the real work reads one, loading its code. */
    static void provar() throws IOException {
        final String[] objectes = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"};
        final StringBuilder pdf = new StringBuilder("%PDF-1.4\n");
        final int[] posicions = new int[objectes.length];
        for (int i = 0; i < objectes.length; ++i) {
            posicions[i] = pdf.length();
            pdf.append(i + 1).append(" 0 obj\n").append(objectes[i]).append("\nendobj\n");
        }
        final int xref = pdf.length();
        pdf.append("xref\n0 4\n0000000000 65535 f \n");
        for (int p : posicions) {
            pdf.append(String.format("%010d 00000 n \n", p));
        }
        pdf.append("trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n").append(xref).append("\n%%EOF\n");
        PdfReader lector = new PdfReader(pdf.toString().getBytes(StandardCharsets.ISO_8859_1));
        try {
            comptarPagines(lector.getCatalog().get(PdfName.PAGES), new HashSet<Object>(), new HashSet<Object>(), 0);
        } finally {
            lector.close();
        }
    }

    /** The accepted report's summary; throws when it is no PDF the annex can take. */
    static String examinar(File fitxer) throws IOException {
        if (!fitxer.isFile()) {
            throw new IOException("no file");
        }
        comprovarForma(fitxer);
        PdfReader lector = new PdfReader(new RandomAccessFileOrArray(fitxer.getPath()), null);
        try {
            // iText opens a file that has only an owner password; the annex could not use it.
            if (lector.isEncrypted()) {
                throw new Rebuig(XIFRAT);
            }
            // Every page must resolve: a broken page tree fails here, not in the annex.
            final int pagines = comptarPagines(lector.getCatalog().get(PdfName.PAGES), new HashSet<Object>(),
                                               new HashSet<Object>(), 0);
            if (pagines < 1) {
                throw new IOException("no pages");
            }
            return "OK\npagines=" + pagines + "\nversio=1." + (lector.getPdfVersion() - '0') + "\n";
        } finally {
            lector.close();
        }
    }

    /** What the file's own shape says before anything reads its middle: empty, or no header. */
    static void comprovarForma(File fitxer) throws IOException {
        final long mida = fitxer.length();
        if (mida == 0) {
            throw new Rebuig(BUIT);
        }
        if (indexDe(llegir(fitxer, 0, FINESTRA), "%PDF-") < 0) {
            throw new Rebuig(SENSE_CAPCALERA);
        }
    }

    /**
     * The reason a file of the right shape was not accepted. It is encrypted only when the
     * trailer of its last revision names its encryption, whatever bytes its content holds.
     */
    static String classificar(File fitxer, Throwable t) {
        if (t instanceof Rebuig) {
            return t.getMessage();
        }
        if (t instanceof BadPasswordException) {
            return XIFRAT;
        }
        try {
            if (trailerXifrat(fitxer)) {
                return XIFRAT;
            }
        } catch (Throwable e) {
            // The trailer cannot be read: nothing more can be said of the file.
        }
        return MALMES;
    }

    /**
     * Whether the trailer of the file's last revision (a classic trailer or a cross-reference
     * stream's dictionary, found through the last "startxref") holds the key /Encrypt.
     */
    static boolean trailerXifrat(File fitxer) throws IOException {
        final long fi = fitxer.length();
        final long des = Math.max(0, fi - FINESTRA);
        final byte[] cua = llegir(fitxer, des, (int) (fi - des));
        final int startxref = darrerIndexDe(cua, "startxref");
        if (startxref < 0) {
            return false;
        }
        PRTokeniser tk = new PRTokeniser(new RandomAccessFileOrArray(fitxer.getPath()));
        try {
            tk.seek((int) (des + startxref));
            if (!seguent(tk) || !seguent(tk) || tk.getTokenType() != PRTokeniser.TK_NUMBER) {
                return false;
            }
            tk.seek(tk.intValue());
            if (!seguent(tk)) {
                return false;
            }
            if (tk.getTokenType() == PRTokeniser.TK_OTHER && "xref".equals(tk.getStringValue())) {
                // The entries, up to the trailer's dictionary.
                while (seguent(tk) && !(tk.getTokenType() == PRTokeniser.TK_OTHER
                                        && "trailer".equals(tk.getStringValue()))) {
                }
            } else if (tk.getTokenType() == PRTokeniser.TK_NUMBER) {
                // "n g obj" of a cross-reference stream.
                if (!seguent(tk) || !seguent(tk) || !"obj".equals(tk.getStringValue())) {
                    return false;
                }
            } else {
                return false;
            }
            if (!seguent(tk) || tk.getTokenType() != PRTokeniser.TK_START_DIC) {
                return false;
            }
            // The keys of the dictionary itself, not of those nested in it.
            int nivell = 1;
            while (nivell > 0 && seguent(tk)) {
                final int tipus = tk.getTokenType();
                if (tipus == PRTokeniser.TK_START_DIC || tipus == PRTokeniser.TK_START_ARRAY) {
                    ++nivell;
                } else if (tipus == PRTokeniser.TK_END_DIC || tipus == PRTokeniser.TK_END_ARRAY) {
                    --nivell;
                } else if (nivell == 1 && tipus == PRTokeniser.TK_NAME && "Encrypt".equals(tk.getStringValue())) {
                    return true;
                }
            }
            return false;
        } finally {
            tk.close();
        }
    }

    /** The next token that is not a comment; false at the end of the file. */
    private static boolean seguent(PRTokeniser tk) throws IOException {
        do {
            if (tk.getFilePointer() >= tk.length() || !tk.nextToken()) {
                return false;
            }
        } while (tk.getTokenType() == PRTokeniser.TK_COMMENT);
        return true;
    }

    /**
     * The pages under a node of the page tree. `cami` holds the nodes above it, `vistos` every
     * node with kids walked so far: one reached again by another branch is not walked twice. A
     * node is known by its object number, or, written inline in its parent, by itself.
     */
    static int comptarPagines(PdfObject node, Set<Object> cami, Set<Object> vistos, int nivell) throws IOException {
        if (nivell > MAX_NIVELLS) {
            throw new Rebuig(ARBRE_NIVELLS);
        }
        final PdfObject objecte = PdfReader.getPdfObject(node);
        if (!(objecte instanceof PdfDictionary)) {
            throw new IOException("page not readable");
        }
        final Object clau = node instanceof PRIndirectReference
            ? (Object) Integer.valueOf(((PRIndirectReference) node).getNumber())
            : new Identitat(objecte);
        if (cami.contains(clau)) {
            throw new Rebuig(ARBRE_CICLE);
        }
        final PdfDictionary d = (PdfDictionary) objecte;
        final PdfObject fills = PdfReader.getPdfObject(d.get(PdfName.KIDS));
        if (!(fills instanceof PdfArray)) {
            // A node of the tree without kids holds no page; anything else is a page.
            return PdfName.PAGES.equals(d.get(PdfName.TYPE)) ? 0 : 1;
        }
        if (!vistos.add(clau)) {
            return 0;
        }
        cami.add(clau);
        int pagines = 0;
        final PdfArray kids = (PdfArray) fills;
        for (int k = 0; k < kids.size(); ++k) {
            pagines += comptarPagines(kids.getPdfObject(k), cami, vistos, nivell + 1);
        }
        cami.remove(clau);
        return pagines;
    }

    /** An inline node, known by the object itself: equal dictionaries may be distinct nodes. */
    private static final class Identitat {
        private final Object objecte;

        Identitat(Object objecte) {
            this.objecte = objecte;
        }

        @Override
        public boolean equals(Object altre) {
            return altre instanceof Identitat && ((Identitat) altre).objecte == objecte;
        }

        @Override
        public int hashCode() {
            return System.identityHashCode(objecte);
        }
    }

    private static byte[] llegir(File fitxer, long des, int quants) throws IOException {
        RandomAccessFile f = new RandomAccessFile(fitxer, "r");
        try {
            f.seek(des);
            final byte[] b = new byte[(int) Math.min(quants, Math.max(0, f.length() - des))];
            f.readFully(b);
            return b;
        } finally {
            f.close();
        }
    }

    private static int darrerIndexDe(byte[] b, String text) {
        final byte[] t = text.getBytes(StandardCharsets.ISO_8859_1);
        for (int i = b.length - t.length; i >= 0; --i) {
            int j = 0;
            while (j < t.length && b[i + j] == t[j]) {
                ++j;
            }
            if (j == t.length) {
                return i;
            }
        }
        return -1;
    }

    private static int indexDe(byte[] b, String text) {
        final byte[] t = text.getBytes(StandardCharsets.ISO_8859_1);
        for (int i = 0; i + t.length <= b.length; ++i) {
            int j = 0;
            while (j < t.length && b[i + j] == t[j]) {
                ++j;
            }
            if (j == t.length) {
                return i;
            }
        }
        return -1;
    }

    /** Writes a new file, never through a link (see Salida). */
    private static void escriure(File fitxer, String text) throws IOException {
        Writer w = new OutputStreamWriter(Salida.nueva(fitxer), StandardCharsets.UTF_8);
        try {
            w.write(text);
        } finally {
            w.close();
        }
    }
}
