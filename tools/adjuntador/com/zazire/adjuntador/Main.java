package com.zazire.adjuntador;

import com.lowagie.text.pdf.PRIndirectReference;
import com.lowagie.text.pdf.PdfArray;
import com.lowagie.text.pdf.PdfDictionary;
import com.lowagie.text.pdf.PdfName;
import com.lowagie.text.pdf.PdfObject;
import com.lowagie.text.pdf.PdfReader;
import com.lowagie.text.pdf.RandomAccessFileOrArray;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.util.HashSet;
import java.util.Set;

/**
 * Examines the project report that the application is about to attach.
 *
 * Arguments: the answer file ("tmp_" + name), the chosen file, and the copy to examine
 * ("pdf_" + name). The copy is opened with iText's full reader, which also reads
 * cross-reference streams and object streams (PDF 1.5 and later).
 *
 * Answer: the report is accepted when the answer file is written and not empty; otherwise the
 * answer file + ".txt" holds the reason, one sentence. The program always answers, whatever
 * goes wrong.
 */
public final class Main {

    // The page tree is walked here, not by iText, which descends it by the counts its nodes
    // declare and never ends on a tree that holds itself or whose counts lie. As the annex tools
    // do, deeper trees and trees that hold themselves are refused.
    static final int MAX_NIVELLS = 256;
    static final String ARBRE_NIVELLS = "L'arbre de pàgines té més de " + MAX_NIVELLS + " nivells.";
    static final String ARBRE_CICLE = "L'arbre de pàgines es conté a si mateix.";

    private Main() {
    }

    public static void main(String[] args) {
        if (args.length < 3) {
            System.err.println("us: Main <tmp_fitxer> <fitxer triat> <pdf_fitxer>");
            System.exit(2);
        }
        final File resposta = new File(args[0]);
        final File triat = new File(args[1]);
        final File copia = new File(args[2]);
        final File motiu = new File(args[0] + ".txt");
        try {
            final File examinat = copia.isFile() ? copia : triat;
            final String informe = examinar(examinat);
            escriure(resposta, informe);
        } catch (Throwable t) {
            String text = t.getMessage();
            if (text == null || text.trim().isEmpty()) {
                text = "El fitxer no es pot llegir com a PDF (" + t.getClass().getSimpleName() + ").";
            }
            try {
                resposta.delete();
                escriure(motiu, text + "\n");
            } catch (IOException e) {
                System.err.println(e.getMessage());
                System.exit(1);
            }
        }
    }

    /** The accepted report's summary; throws with the reason when it is no readable PDF. */
    static String examinar(File fitxer) throws IOException {
        if (!fitxer.isFile()) {
            throw new IOException("No es troba el fitxer triat.");
        }
        PdfReader lector = new PdfReader(new RandomAccessFileOrArray(fitxer.getPath()), null);
        try {
            // Every page must resolve: a broken page tree fails here, not in the annex.
            final int pagines = comptarPagines(lector.getCatalog().get(PdfName.PAGES), new HashSet<Integer>(),
                                               new HashSet<Integer>(), 0);
            if (pagines < 1) {
                throw new IOException("El document no té pàgines.");
            }
            return "OK\npagines=" + pagines + "\nversio=1." + (lector.getPdfVersion() - '0') + "\n";
        } finally {
            lector.close();
        }
    }

    /**
     * The pages under a node of the page tree. `cami` holds the nodes above it, `vistos` every
     * node with kids walked so far: one reached again by another branch is not walked twice.
     */
    static int comptarPagines(PdfObject node, Set<Integer> cami, Set<Integer> vistos, int nivell) throws IOException {
        if (nivell > MAX_NIVELLS) {
            throw new IOException(ARBRE_NIVELLS);
        }
        final int num = node instanceof PRIndirectReference ? ((PRIndirectReference) node).getNumber() : -1;
        if (num >= 0 && cami.contains(num)) {
            throw new IOException(ARBRE_CICLE);
        }
        final PdfObject objecte = PdfReader.getPdfObject(node);
        if (!(objecte instanceof PdfDictionary)) {
            throw new IOException("Una pàgina no es pot llegir.");
        }
        final PdfDictionary d = (PdfDictionary) objecte;
        final PdfObject fills = PdfReader.getPdfObject(d.get(PdfName.KIDS));
        if (!(fills instanceof PdfArray)) {
            // A node of the tree without kids holds no page; anything else is a page.
            return PdfName.PAGES.equals(d.get(PdfName.TYPE)) ? 0 : 1;
        }
        if (num >= 0 && !vistos.add(num)) {
            return 0;
        }
        if (num >= 0) {
            cami.add(num);
        }
        int pagines = 0;
        final PdfArray kids = (PdfArray) fills;
        for (int k = 0; k < kids.size(); ++k) {
            pagines += comptarPagines(kids.getPdfObject(k), cami, vistos, nivell + 1);
        }
        cami.remove(num);
        return pagines;
    }

    private static void escriure(File fitxer, String text) throws IOException {
        Writer w = new OutputStreamWriter(new FileOutputStream(fitxer), StandardCharsets.UTF_8);
        try {
            w.write(text);
        } finally {
            w.close();
        }
    }
}
