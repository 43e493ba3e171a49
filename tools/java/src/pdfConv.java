// Stand-in for the page converter: renders every page document named in the command file
// ("comApp", UTF-8) into a PDF beside it, then writes its answer into the same file
// (response/state, and error/code and error/description when not OK). It always answers.
// Page format: see tools/java/FORMATS.md.

import com.lowagie.text.Document;
import com.lowagie.text.PageSize;
import com.lowagie.text.pdf.PdfWriter;
import java.io.File;
import java.io.FileOutputStream;
import java.util.ArrayList;
import java.util.List;
import javax.xml.parsers.DocumentBuilderFactory;
import javax.xml.transform.OutputKeys;
import javax.xml.transform.Transformer;
import javax.xml.transform.TransformerFactory;
import javax.xml.transform.dom.DOMSource;
import javax.xml.transform.stream.StreamResult;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

public class pdfConv {
    public static void main(String[] args) {
        if (args.length < 1) {
            System.err.println("pdfConv <commandFile> [fontsDir]");
            System.exit(2);
        }
        File command = new File(args[0]);
        String fonts = args.length > 1 ? args[1] : "";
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
                TformRenderer renderer = new TformRenderer(new Fonts(fonts));
                for (String in : inputs) {
                    try {
                        render(renderer, new File(in));
                    } catch (Exception e) {
                        state = "1";
                        code = "5";
                        description = "No s'ha pogut convertir la pàgina " + new File(in).getName() + ": "
                            + message(e);
                        break;
                    }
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

    static String message(Throwable t) {
        String m = t.getMessage();
        return m == null || m.isEmpty() ? t.getClass().getSimpleName() : m;
    }

    private static javax.xml.parsers.DocumentBuilder builder;

    // One parser for the run (finding the implementation is slow); no DTDs, no entities.
    static org.w3c.dom.Document parse(File f) throws Exception {
        if (builder == null) {
            DocumentBuilderFactory f2 = DocumentBuilderFactory.newInstance();
            f2.setExpandEntityReferences(false);
            f2.setFeature("http://apache.org/xml/features/disallow-doctype-decl", true);
            builder = f2.newDocumentBuilder();
        }
        builder.reset();
        return builder.parse(f);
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
        Document pdf = new Document(PageSize.A4, 57, 57, 85, 85);
        try (FileOutputStream os = new FileOutputStream(tmp)) {
            PdfWriter.getInstance(pdf, os);
            pdf.open();
            renderer.render(page.getDocumentElement(), pdf);
            pdf.close();
        } catch (Exception e) {
            tmp.delete();
            throw e;
        }
        if (!tmp.renameTo(out)) {
            tmp.delete();
            throw new Exception("cannot write " + out.getName());
        }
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
        doc.setXmlStandalone(true);
        Transformer t = TransformerFactory.newInstance().newTransformer();
        t.setOutputProperty(OutputKeys.ENCODING, "UTF-8");
        File tmp = new File(command.getPath() + ".part");
        t.transform(new DOMSource(doc), new StreamResult(tmp));
        if (!tmp.renameTo(command))
            throw new Exception("cannot replace " + command);
    }
}
