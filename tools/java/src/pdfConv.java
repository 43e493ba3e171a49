// Stand-in for the page converter: renders every page document named in the command file
// ("comApp", UTF-8) into a PDF beside it, then writes its answer into the same file
// (response/state, and error/code and error/description when not OK). It always answers.
// Page format: see tools/java/FORMATS.md.

import com.lowagie.text.Document;
import com.lowagie.text.PageSize;
import com.lowagie.text.pdf.PdfWriter;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;
import java.nio.charset.StandardCharsets;
import javax.xml.parsers.DocumentBuilderFactory;
import zenda.conversores.paginacionpdf.Preparacion;
import org.w3c.dom.Element;
import org.w3c.dom.NamedNodeMap;
import org.w3c.dom.Node;
import zenda.conversores.paginacionpdf.Salida;

public class pdfConv {
    public static void main(String[] args) {
        if (args.length < 1) {
            System.err.println("pdfConv <commandFile> [fontsDir]");
            System.exit(2);
        }
        File command = new File(args[0]);
        final String fonts = args.length > 1 ? args[1] : "";
        Preparacion.esperarTurno(new Runnable() {
            public void run() {
                try {
                    org.w3c.dom.Document page = parse(new ByteArrayInputStream(PAGINA_PRUEBA.getBytes(StandardCharsets.UTF_8)));
                    write(new TformRenderer(new Fonts(fonts)), page, new ByteArrayOutputStream());
                } catch (Exception e) {
                    throw new RuntimeException(e);
                }
            }
        });
        org.w3c.dom.Document doc;
        try {
            doc = parse(command);
        } catch (Exception e) {
            System.err.println("pdfConv: cannot read the command file: " + e);
            System.exit(1);
            return;
        }
        String state = "0", code = null, description = null;
        try {
            List<String> inputs = inputs(doc);
            if (inputs == null) {
                state = "1";
                code = "2";
                description = "L'ordre de conversió no indica cap pàgina.";
            } else {
                String failure = renderAll(inputs, fonts);
                if (failure != null) {
                    state = "1";
                    code = "5";
                    description = failure;
                }
            }
        } catch (Throwable t) {
            state = "1";
            code = "9";
            description = "Error intern del convertidor: " + message(t);
        }
        try {
            answer(doc, command, state, code, description);
        } catch (Exception e) {
            System.err.println("pdfConv: cannot write the answer: " + e);
            System.exit(1);
        }
    }

    // What the converter renders while it waits for its turn: the page subset's usual shapes.
    static final String PAGINA_PRUEBA = "<tform><name>prova</name><page><style>"
        + ".t{font-size:13pt;font-weight:bold;text-align:center;}.a{font-size:10pt;font-weight:bold;"
        + "background-color:#D9E2F3;margin-top:6pt;}.e{font-size:8pt;color:#333333;background-color:#F2F2F2;}"
        + ".c{font-family:Courier New;font-size:7pt;font-style:italic;}.n{display:none;}"
        + ".k{page-break-after:avoid;}.x{display:check-box;}</style>"
        + "<p class=\"t\"><span>Sol\u00b7licitud d'ajut</span></p><h2 class=\"a\"><b>Dades</b><br/>EXP-2018-0042</h2>"
        + "<p class=\"k\"><span>Imports</span></p>"
        + "<table widths=\"40 60\"><thead><tr><td class=\"e\" colspan=\"2\">Nom de l'empresa</td></tr></thead>"
        + "<tr><td class=\"e\">Total despesa (\u20ac)</td><td class=\"c\">1.234,56</td></tr>"
        + "<tr><td class=\"e\">S\u00ed</td><td class=\"x\">S</td></tr></table>"
        + "<div class=\"n\">x</div></page><images/></tform>";

    static String message(Throwable t) {
        String m = t.getMessage();
        return m == null || m.isEmpty() ? t.getClass().getSimpleName() : m;
    }

    // The pages are independent documents: a few threads share them out, each with its own
    // renderer, fonts and parser. Gives the error text of the first page, in page order, that
    // could not be converted, or null.
    static String renderAll(final List<String> inputs, final String fonts) throws Throwable {
        final int pages = inputs.size();
        final String[] failures = new String[pages];
        final AtomicInteger next = new AtomicInteger();
        final AtomicInteger firstFailed = new AtomicInteger(pages);
        final AtomicReference<Throwable> internal = new AtomicReference<>();
        Runnable worker = new Runnable() {
            public void run() {
                try {
                    TformRenderer renderer = new TformRenderer(new Fonts(fonts));
                    for (int i = next.getAndIncrement(); i < pages && i < firstFailed.get(); i = next.getAndIncrement()) {
                        try {
                            render(renderer, new File(inputs.get(i)));
                        } catch (Exception e) {
                            failures[i] = "No s'ha pogut convertir la part " + (i + 1) + " de l'annex: " + message(e);
                            int f;
                            while (i < (f = firstFailed.get()) && !firstFailed.compareAndSet(f, i))
                                continue;
                        }
                    }
                } catch (Throwable t) {
                    internal.compareAndSet(null, t);
                    firstFailed.set(-1);
                }
            }
        };
        int threads = Math.min(Math.min(pages, 4), Runtime.getRuntime().availableProcessors());
        List<Thread> helpers = new ArrayList<>();
        for (int k = 1; k < threads; ++k) {
            Thread t = new Thread(worker, "pdfConv-" + k);
            t.start();
            helpers.add(t);
        }
        worker.run();
        for (Thread t : helpers)
            t.join();
        if (internal.get() != null)
            throw internal.get();
        for (String f : failures)
            if (f != null)
                return f;
        return null;
    }

    // One parser per thread (finding the implementation is slow); no DTDs, no entities.
    private static final ThreadLocal<javax.xml.parsers.DocumentBuilder> builder = new ThreadLocal<>();

    static org.w3c.dom.Document parse(File f) throws Exception {
        javax.xml.parsers.DocumentBuilder b = builder();
        b.reset();
        return b.parse(f);
    }

    static javax.xml.parsers.DocumentBuilder builder() throws Exception {
        javax.xml.parsers.DocumentBuilder b = builder.get();
        if (b == null) {
            // The runtime's own parser, without the search for another one (system properties,
            // service files), which costs each thread a cold start of its own.
            DocumentBuilderFactory f2 = DocumentBuilderFactory.newDefaultInstance();
            f2.setExpandEntityReferences(false);
            f2.setFeature("http://apache.org/xml/features/disallow-doctype-decl", true);
            b = f2.newDocumentBuilder();
            builder.set(b);
        }
        return b;
    }

    static org.w3c.dom.Document parse(java.io.InputStream in) throws Exception {
        javax.xml.parsers.DocumentBuilder b = builder();
        b.reset();
        return b.parse(in);
    }

    static Element child(Element parent, String name) {
        for (Node n = parent.getFirstChild(); n != null; n = n.getNextSibling())
            if (n instanceof Element && n.getNodeName().equals(name))
                return (Element) n;
        return null;
    }

    // The inFile paths, or null when the command has no workPaths.
    static List<String> inputs(org.w3c.dom.Document doc) {
        Element root = doc.getDocumentElement();
        Element work = child(root, "workPaths");
        if (work == null)
            return null;
        List<String> r = new ArrayList<>();
        Element files = child(work, "inFiles");
        if (files == null)
            return r;
        for (Node n = files.getFirstChild(); n != null; n = n.getNextSibling())
            if (n instanceof Element && n.getNodeName().equals("inFile"))
                r.add(n.getTextContent());
        return r;
    }

    static void render(TformRenderer renderer, File in) throws Exception {
        String name = in.getName();
        int dot = name.lastIndexOf('.');
        File out = new File(in.getParentFile(), (dot > 0 ? name.substring(0, dot) : name) + ".pdf");
        File tmp = new File(out.getPath() + ".part");
        org.w3c.dom.Document page = parse(in);
        java.io.OutputStream abierto;
        try {
            abierto = Salida.nueva(tmp);
        } catch (java.nio.file.FileSystemException e) {
            // The user reads the reason, never the work file's path.
            String m = e instanceof java.nio.file.AccessDeniedException ? "no té permís per escriure a la carpeta de treball"
                                                                         : e.getReason();
            throw new java.io.IOException(m == null || m.isEmpty() ? "no es pot escriure la pàgina convertida" : m);
        }
        try (java.io.OutputStream os = abierto) {
            write(renderer, page, os);
        } catch (Exception e) {
            Salida.borrar(tmp);
            throw e;
        }
        if (!Salida.ponerEnSuSitio(tmp, out)) {
            Salida.borrar(tmp);
            throw new Exception("no es pot escriure la pàgina convertida");
        }
    }

    static void write(TformRenderer renderer, org.w3c.dom.Document page, java.io.OutputStream os) throws Exception {
        Document pdf = new Document(PageSize.A4, 57, 57, 85, 85);
        PdfWriter writer = PdfWriter.getInstance(pdf, os);
        pdf.open();
        renderer.render(page.getDocumentElement(), pdf, writer);
        pdf.close();
    }

    static void answer(org.w3c.dom.Document doc, File command, String state, String code,
                       String description) throws Exception {
        Element root = doc.getDocumentElement();
        Element old = child(root, "response");
        if (old != null)
            root.removeChild(old);
        Element response = doc.createElement("response");
        root.appendChild(response);
        Element st = doc.createElement("state");
        st.setTextContent(state);
        response.appendChild(st);
        if (code != null) {
            Element error = doc.createElement("error");
            Element c = doc.createElement("code");
            c.setTextContent(code);
            Element d = doc.createElement("description");
            d.setTextContent(description);
            error.appendChild(c);
            error.appendChild(d);
            response.appendChild(error);
        }
        StringBuilder xml = new StringBuilder("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        write(root, xml);
        File tmp = new File(command.getPath() + ".part");
        try (java.io.OutputStream os = Salida.nueva(tmp)) {
            os.write(xml.toString().getBytes(StandardCharsets.UTF_8));
        }
        if (!Salida.ponerEnSuSitio(tmp, command))
            throw new Exception("cannot replace " + command);
    }

    // The command document as XML text. Written by hand: the JDK's transformer costs a cold
    // JVM more than the rest of the answer.
    static void write(Node n, StringBuilder out) {
        switch (n.getNodeType()) {
        case Node.ELEMENT_NODE: {
            out.append('<').append(n.getNodeName());
            NamedNodeMap attrs = n.getAttributes();
            for (int i = 0; i < attrs.getLength(); ++i) {
                Node a = attrs.item(i);
                out.append(' ').append(a.getNodeName()).append("=\"");
                escape(a.getNodeValue(), true, out);
                out.append('"');
            }
            if (n.getFirstChild() == null) {
                out.append("/>");
                break;
            }
            out.append('>');
            for (Node c = n.getFirstChild(); c != null; c = c.getNextSibling())
                write(c, out);
            out.append("</").append(n.getNodeName()).append('>');
            break;
        }
        case Node.TEXT_NODE:
        case Node.CDATA_SECTION_NODE:
            escape(n.getNodeValue(), false, out);
            break;
        case Node.COMMENT_NODE:
            out.append("<!--").append(n.getNodeValue()).append("-->");
            break;
        default:
            break;
        }
    }

    static void escape(String text, boolean attribute, StringBuilder out) {
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            switch (c) {
            case '&': out.append("&amp;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            case '\r': out.append("&#13;"); break;
            case '"': out.append(attribute ? "&quot;" : "\""); break;
            case '\t': out.append(attribute ? "&#9;" : "\t"); break;
            case '\n': out.append(attribute ? "&#10;" : "\n"); break;
            default: out.append(c); break;
            }
        }
    }
}
