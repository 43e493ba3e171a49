package com.zazire.adjuntador;

import com.lowagie.text.pdf.PdfReader;
import com.lowagie.text.pdf.RandomAccessFileOrArray;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;

/**
 * Examines the project report that the application is about to attach.
 *
 * Arguments: the answer file ("tmp_" + name), the chosen file, and the copy to examine
 * ("pdf_" + name). The copy is opened with iText's full reader, which also reads
 * cross-reference streams and object streams (PDF 1.5 and later).
 *
 * Answer: the report is accepted when the answer file is written and not empty; otherwise the
 * answer file + ".txt" holds the reason. The program always answers, whatever goes wrong.
 */
public final class Main {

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
                text = t.getClass().getSimpleName();
            }
            try {
                resposta.delete();
                escriure(motiu, "El fitxer no és un PDF vàlid: " + text + "\n");
            } catch (IOException e) {
                System.err.println(e.getMessage());
                System.exit(1);
            }
        }
    }

    /** The accepted report's summary; throws with the reason when it is no readable PDF. */
    static String examinar(File fitxer) throws IOException {
        if (!fitxer.isFile()) {
            throw new IOException("no es troba el fitxer " + fitxer.getName());
        }
        PdfReader lector = new PdfReader(new RandomAccessFileOrArray(fitxer.getPath()), null);
        try {
            final int pagines = lector.getNumberOfPages();
            if (pagines < 1) {
                throw new IOException("el document no té pàgines");
            }
            // Every page must resolve: a broken page tree fails here, not in the annex.
            for (int i = 1; i <= pagines; ++i) {
                if (lector.getPageN(i) == null) {
                    throw new IOException("la pàgina " + i + " no es pot llegir");
                }
            }
            return "OK\npagines=" + pagines + "\nversio=1." + (lector.getPdfVersion() - '0') + "\n";
        } finally {
            lector.close();
        }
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
