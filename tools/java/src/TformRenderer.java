// Lays out one `tform` page document on PDF pages with iText: a small XHTML subset (class
// rules from one <style>, paragraphs and spans, tables, pictures by name). Anything outside
// the subset is rendered by its text.

import com.lowagie.text.Chunk;
import com.lowagie.text.Document;
import com.lowagie.text.Element;
import com.lowagie.text.Font;
import com.lowagie.text.Image;
import com.lowagie.text.Paragraph;
import com.lowagie.text.Phrase;
import com.lowagie.text.Rectangle;
import com.lowagie.text.SplitCharacter;
import com.lowagie.text.pdf.ColumnText;
import com.lowagie.text.pdf.PdfChunk;
import com.lowagie.text.pdf.PdfContentByte;
import com.lowagie.text.pdf.PdfPCell;
import com.lowagie.text.pdf.PdfPCellEvent;
import com.lowagie.text.pdf.PdfPageEventHelper;
import com.lowagie.text.pdf.PdfPTable;
import com.lowagie.text.pdf.PdfWriter;
import java.awt.Color;
import java.util.ArrayList;
import java.util.Base64;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.w3c.dom.Node;

public class TformRenderer {
    // The properties of the subset, resolved for one element.
    static final class Style implements Cloneable {
        String family = "Arial";
        float size = 9f;
        boolean bold, italic, pre, hidden, noBorder, keepWithNext, checkBox, yesNo;
        Color color, background;
        int align = Element.ALIGN_LEFT;
        float widthEm = 0;
        float spaceBefore = 0, spaceAfter = 3;

        Style copyInherited() {
            Style s = new Style();
            s.family = family;
            s.size = size;
            s.bold = bold;
            s.italic = italic;
            s.pre = pre;
            s.color = color;
            s.align = align;
            return s;
        }
    }

    private static final Pattern RULE = Pattern.compile("\\.([A-Za-z0-9_-]+)\\s*\\{([^}]*)\\}");
    // Compiled once: a page has thousands of text nodes and class attributes.
    private static final Pattern BLANKS = Pattern.compile("\\s+");
    private static final Pattern WHITESPACE = Pattern.compile("[ \\t\\r\\n]+");
    private final Fonts fonts;
    private final Map<String, Map<String, String>> rules = new HashMap<>();
    private final Map<String, byte[]> images = new HashMap<>();
    // The width text may take where the current block is laid out, and the factor by which a
    // table too narrow for its words shrinks its fonts.
    private float available;
    private float fontScale = 1f;
    private float pageWidth;

    public TformRenderer(Fonts fonts) {
        this.fonts = fonts;
    }

    // A block of the page as laid out: headings (blocks kept with the next one) carry their level.
    private static final class Block {
        final Element element;
        final int level; // 0: content; 1 h1, 2 h2, 3 any other heading
        final boolean blank; // a paragraph with no text (an empty memo, an empty line of one)
        Block(Element element, int level, boolean blank) {
            this.element = element;
            this.level = level;
            this.blank = blank;
        }
    }

    public void render(org.w3c.dom.Element tform, Document pdf, PdfWriter writer) throws Exception {
        rules.clear();
        images.clear();
        if (!tform.getNodeName().equals("tform"))
            throw new Exception("the page's root is not tform");
        org.w3c.dom.Element imgs = pdfConv.child(tform, "images");
        if (imgs != null)
            for (Node n = imgs.getFirstChild(); n != null; n = n.getNextSibling())
                if (n instanceof org.w3c.dom.Element && n.getNodeName().equals("image")) {
                    org.w3c.dom.Element nm = pdfConv.child((org.w3c.dom.Element) n, "name");
                    org.w3c.dom.Element ct = pdfConv.child((org.w3c.dom.Element) n, "content");
                    String data = ct == null ? "" : ct.getTextContent().replaceAll("[^A-Za-z0-9+/=]", "");
                    if (nm != null && !data.isEmpty())
                        images.put(nm.getTextContent().trim(), Base64.getDecoder().decode(data));
                }
        org.w3c.dom.Element page = pdfConv.child(tform, "page");
        if (page == null)
            throw new Exception("the page document has no page element");
        collectStyles(page);
        available = pdf.right() - pdf.left();
        pageWidth = available;
        fontScale = 1f;
        Style base = new Style();
        List<Block> laid = new ArrayList<>();
        for (Node n = page.getFirstChild(); n != null; n = n.getNextSibling()) {
            if (n instanceof org.w3c.dom.Element && n.getNodeName().equals("header"))
                runningHeader((org.w3c.dom.Element) n, base, pdf, writer);
            else
                topBlocks(n, base, laid);
        }
        laid = withoutEmptyHeadings(laid);
        for (int i = 0; i < laid.size(); ++i) {
            Block b = laid.get(i);
            if (b.level > 0 && (i == 0 || laid.get(i - 1).level == 0))
                keepWithWhatFollows(laid, i, pdf, writer);
            pdf.add(b.element);
        }
        if (laid.isEmpty())
            pdf.add(chunk(" ", base));
    }

    private void topBlocks(Node n, Style parent, List<Block> out) throws Exception {
        if (n instanceof org.w3c.dom.Element && n.getNodeName().equals("div")) {
            // A heading inside a div heads only what the div holds (a memo's caption its lines).
            Style s = style((org.w3c.dom.Element) n, parent);
            List<Block> inner = new ArrayList<>();
            if (!s.hidden && !leftOut((org.w3c.dom.Element) n, s))
                for (Node c = n.getFirstChild(); c != null; c = c.getNextSibling())
                    topBlocks(c, s, inner);
            out.addAll(withoutEmptyHeadings(inner));
            return;
        }
        int level = 0;
        boolean blank = false;
        if (n instanceof org.w3c.dom.Element) {
            org.w3c.dom.Element e = (org.w3c.dom.Element) n;
            Style s = style(e, parent);
            if (s.keepWithNext || e.getNodeName().equals("h1") || e.getNodeName().equals("h2"))
                level = e.getNodeName().equals("h1") ? 1 : e.getNodeName().equals("h2") ? 2 : 3;
            blank = level == 0 && !e.getNodeName().equals("table") && e.getTextContent().trim().isEmpty()
                && e.getElementsByTagName("img").getLength() == 0 && !e.getNodeName().equals("img");
        }
        for (Element e : blocks(n, parent))
            out.add(new Block(e, level, blank));
    }

    // A heading prints only over content of its own: one followed by nothing, or only by
    // headings of its level or above, is left out (an empty grid's section, a page's last line).
    // A paragraph without text is no content: it heads nothing's way (an empty memo under its
    // caption) and prints only between two blocks of content (an empty line inside a memo).
    static List<Block> withoutEmptyHeadings(List<Block> in) {
        List<Block> out = new ArrayList<>();
        for (int i = 0; i < in.size(); ++i) {
            Block b = in.get(i);
            boolean keep;
            if (b.blank) {
                keep = contentNext(in, i, -1) && contentNext(in, i, 1);
            } else {
                keep = b.level == 0;
                for (int j = i + 1; !keep && j < in.size(); ++j) {
                    Block n = in.get(j);
                    if (n.level == 0 && !n.blank)
                        keep = true;
                    else if (n.level > 0 && n.level <= b.level)
                        break;
                }
            }
            if (keep)
                out.add(b);
        }
        return out;
    }

    // Whether the nearest block with text on that side of `i` is content, not a heading.
    private static boolean contentNext(List<Block> in, int i, int step) {
        for (int j = i + step; j >= 0 && j < in.size(); j += step)
            if (!in.get(j).blank)
                return in.get(j).level == 0;
        return false;
    }

    // Starts a new page when the headings from `first` on and the beginning of the content they
    // head do not fit on what is left of this one. The beginning of a table that fits on a page
    // with its headings is all of it, so that its rows of totals never stand on a page apart
    // from its heading; of a longer table, its header and first row; of a paragraph, its first line.
    private void keepWithWhatFollows(List<Block> laid, int first, Document pdf, PdfWriter writer) throws Exception {
        float needed = 0;
        float page = pdf.top() - pdf.bottom();
        int i = first;
        for (; i < laid.size() && laid.get(i).level > 0; ++i)
            needed += height(laid.get(i).element, false);
        if (i < laid.size()) {
            Element e = laid.get(i).element;
            float whole = e instanceof PdfPTable ? height(e, false) : Float.MAX_VALUE;
            needed += needed + whole <= page ? whole : height(e, true);
            // The document sets a line only with a further line's leading of room below it.
            if (e instanceof Paragraph)
                needed += ((Paragraph) e).getTotalLeading();
        }
        float room = writer.getVerticalPosition(true) - pdf.bottom();
        if (needed > room && needed <= page)
            pdf.newPage();
    }

    // The height a block takes on the page; of a table, only of its header rows and first row.
    private float height(Element e, boolean beginning) throws Exception {
        float width = pageWidth;
        if (e instanceof PdfPTable) {
            PdfPTable t = (PdfPTable) e;
            PdfPTable copy = new PdfPTable(t);
            copy.setTotalWidth(width);
            int rows = beginning ? Math.min(copy.size(), copy.getHeaderRows() + 1) : copy.size();
            float h = t.spacingBefore();
            for (int r = 0; r < rows; ++r)
                h += copy.getRowHeight(r);
            return h;
        }
        PdfPTable box = new PdfPTable(1);
        box.setTotalWidth(width);
        PdfPCell c = new PdfPCell();
        c.setBorder(Rectangle.NO_BORDER);
        c.setPadding(0);
        c.addElement(e);
        box.addCell(c);
        // A heading's space after stands between it and what it heads, on the same page.
        float extra = e instanceof Paragraph
            ? ((Paragraph) e).getSpacingBefore() + (beginning ? 0 : ((Paragraph) e).getSpacingAfter()) : 0;
        return box.getRowHeight(0) + extra;
    }

    private void collectStyles(org.w3c.dom.Element page) {
        for (Node n = page.getFirstChild(); n != null; n = n.getNextSibling()) {
            if (n instanceof org.w3c.dom.Element && n.getNodeName().equals("style")) {
                Matcher m = RULE.matcher(n.getTextContent());
                while (m.find()) {
                    Map<String, String> props = rules.get(m.group(1));
                    if (props == null)
                        rules.put(m.group(1), props = new HashMap<>());
                    for (String decl : m.group(2).split(";")) {
                        int c = decl.indexOf(':');
                        if (c > 0)
                            props.put(decl.substring(0, c).trim().toLowerCase(), decl.substring(c + 1).trim());
                    }
                }
            }
        }
    }

    private Style style(org.w3c.dom.Element e, Style parent) {
        Style s = parent.copyInherited();
        String tag = e.getNodeName();
        if (tag.equals("b") || tag.equals("strong") || tag.equals("th"))
            s.bold = true;
        if (tag.equals("i") || tag.equals("em"))
            s.italic = true;
        if (tag.equals("h1") || tag.equals("h2")) {
            s.bold = true;
            s.size = tag.equals("h1") ? 13f : 11f;
            s.spaceBefore = 6;
            s.spaceAfter = 6;
        }
        for (String cls : BLANKS.split(e.getAttribute("class").trim())) {
            Map<String, String> p = rules.get(cls);
            if (p == null)
                continue;
            for (Map.Entry<String, String> d : p.entrySet())
                apply(s, d.getKey(), d.getValue());
        }
        return s;
    }

    private static void apply(Style s, String prop, String v) {
        String lv = v.toLowerCase();
        switch (prop) {
        case "font-family": s.family = v.split(",")[0].trim(); break;
        case "font-size": s.size = length(lv, s.size); break;
        case "font-weight": s.bold = lv.startsWith("bold") || lv.matches("[6-9]00"); break;
        case "font-style": s.italic = lv.equals("italic"); break;
        case "color": s.color = color(lv); break;
        case "background-color": s.background = color(lv); break;
        case "text-align":
            s.align = lv.equals("center") ? Element.ALIGN_CENTER : lv.equals("right") ? Element.ALIGN_RIGHT
                : lv.equals("justify") ? Element.ALIGN_JUSTIFIED : Element.ALIGN_LEFT;
            break;
        case "white-space": s.pre = lv.startsWith("pre"); break;
        case "display":
            s.hidden = lv.equals("none");
            s.checkBox = lv.equals("check-box");
            s.yesNo = lv.equals("yes-no");
            break;
        case "page-break-after": s.keepWithNext = lv.equals("avoid"); break;
        case "border": s.noBorder = lv.equals("none") || lv.equals("0"); break;
        case "width": if (lv.endsWith("em")) s.widthEm = length(lv, 0); break;
        case "margin-top": s.spaceBefore = length(lv, 0); break;
        case "margin-bottom": s.spaceAfter = length(lv, 0); break;
        default: break;
        }
    }

    private static float length(String v, float fallback) {
        try {
            if (v.endsWith("pt"))
                return Float.parseFloat(v.substring(0, v.length() - 2));
            if (v.endsWith("px"))
                return Float.parseFloat(v.substring(0, v.length() - 2)) * 0.75f;
            if (v.endsWith("em"))
                return Float.parseFloat(v.substring(0, v.length() - 2)) * 9f;
            return Float.parseFloat(v);
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    private static Color color(String v) {
        if (v.startsWith("#") && v.length() == 7)
            return new Color(Integer.parseInt(v.substring(1), 16));
        switch (v) {
        case "black": return Color.BLACK;
        case "white": return Color.WHITE;
        case "red": return Color.RED;
        case "gray": case "grey": return Color.GRAY;
        default: return null;
        }
    }

    private Font font(Style s) {
        return fonts.font(s.family, size(s), s.bold, s.italic, s.color);
    }

    private float size(Style s) {
        return s.size * fontScale;
    }

    private Chunk chunk(String text, Style s) {
        Chunk c = new Chunk(text, font(s));
        c.setSplitCharacter(WORD_BREAKS);
        return c;
    }

    private static boolean isBlock(String tag) {
        return tag.equals("p") || tag.equals("table") || tag.equals("div") || tag.equals("h1")
            || tag.equals("h2") || tag.equals("img");
    }

    // Block-level rendering of a node.
    private List<Element> blocks(Node n, Style parent) throws Exception {
        List<Element> out = new ArrayList<>();
        if (n.getNodeType() == Node.TEXT_NODE || n.getNodeType() == Node.CDATA_SECTION_NODE) {
            String t = text(n.getNodeValue(), parent);
            if (!t.trim().isEmpty()) {
                Paragraph p = new Paragraph();
                p.add(chunk(t, parent));
                out.add(p);
            }
            return out;
        }
        if (!(n instanceof org.w3c.dom.Element))
            return out;
        org.w3c.dom.Element e = (org.w3c.dom.Element) n;
        String tag = e.getNodeName();
        if (tag.equals("style") || tag.equals("script"))
            return out;
        Style s = style(e, parent);
        if (s.hidden)
            return out;
        switch (tag) {
        case "table": {
            // A table without values prints as its `empty` paragraph, or as nothing when that has
            // no text or the table prints only its rows of values.
            org.w3c.dom.Element none = pdfConv.child(e, "empty");
            if ((none != null || onlyFilledRows(e)) && withoutValues(e, s)) {
                if (none != null && !none.getTextContent().trim().isEmpty())
                    out.add(paragraph(none, style(none, s)));
            } else {
                out.add(table(e, s));
            }
            break;
        }
        case "img": {
            Image img = image(e);
            if (img != null)
                out.add(img);
            break;
        }
        case "div":
            if (!leftOut(e, s))
                for (Node c = e.getFirstChild(); c != null; c = c.getNextSibling())
                    out.addAll(blocks(c, s));
            break;
        case "br": out.add(new Paragraph(chunk(" ", s))); break;
        default: out.add(paragraph(e, s)); break;
        }
        return out;
    }

    private Paragraph paragraph(org.w3c.dom.Element e, Style s) throws Exception {
        Paragraph p = new Paragraph();
        p.setFont(font(s));
        p.setLeading(size(s) * 1.25f);
        p.setAlignment(s.align);
        p.setSpacingBefore(s.spaceBefore);
        p.setSpacingAfter(s.spaceAfter);
        inline(e, s, p);
        if (p.isEmpty())
            p.add(chunk(" ", s));
        return p;
    }

    private void inline(org.w3c.dom.Element e, Style s, Phrase into) throws Exception {
        for (Node c = e.getFirstChild(); c != null; c = c.getNextSibling()) {
            if (c.getNodeType() == Node.TEXT_NODE || c.getNodeType() == Node.CDATA_SECTION_NODE) {
                String t = text(c.getNodeValue(), s);
                if (!t.isEmpty())
                    into.add(chunk(t, s));
            } else if (c instanceof org.w3c.dom.Element) {
                org.w3c.dom.Element ce = (org.w3c.dom.Element) c;
                Style cs = style(ce, s);
                if (cs.hidden)
                    continue;
                String tag = ce.getNodeName();
                if (tag.equals("br")) {
                    into.add(chunk("\n", s));
                } else if (tag.equals("img")) {
                    Image img = image(ce);
                    if (img != null)
                        into.add(new Chunk(img, 0, 0, true));
                } else if (tag.equals("table")) {
                    into.add(chunk("\n", s));
                } else {
                    inline(ce, cs, into);
                }
            }
        }
    }

    private static String text(String t, Style s) {
        if (s.yesNo && t.trim().equals("S"))
            return "S\u00ed";
        if (s.yesNo && t.trim().equals("N"))
            return "No";
        if (s.pre)
            return t.replace("\r\n", "\n").replace('\r', '\n');
        return WHITESPACE.matcher(t).replaceAll(" ");
    }

    private Image image(org.w3c.dom.Element e) throws Exception {
        byte[] data = images.get(e.getAttribute("src").trim());
        if (data == null)
            return null;
        Image img = Image.getInstance(data);
        String w = e.getAttribute("width");
        if (!w.isEmpty())
            img.scaleAbsoluteWidth(Float.parseFloat(w));
        String h = e.getAttribute("height");
        if (!h.isEmpty())
            img.scaleAbsoluteHeight(Float.parseFloat(h));
        return img;
    }

    private PdfPTable table(org.w3c.dom.Element e, Style s) throws Exception {
        List<org.w3c.dom.Element> rows = new ArrayList<>();
        collectRows(e, rows);
        if (onlyFilledRows(e))
            rows.removeIf(r -> !part(r).equals("thead") && !holdsValue(r, s));
        List<List<Placed>> grid = place(rows, s);
        // Rows of a thead repeat at the top of every page the table runs onto; counted as
        // placed, so a row that takes no place never makes a body row a header.
        int headerRows = 0;
        for (List<Placed> r : grid)
            if (r.get(0).td.getParentNode().getParentNode().getNodeName().equals("thead"))
                ++headerRows;
        int cols = 1;
        for (List<Placed> r : grid) {
            Placed last = r.get(r.size() - 1);
            cols = Math.max(cols, last.col + last.span);
        }
        Columns fit = fitColumns(e.getAttribute("widths"), grid, cols);
        PdfPTable t = new PdfPTable(cols);
        t.setWidthPercentage(100);
        if (headerRows > 0 && headerRows < grid.size())
            t.setHeaderRows(headerRows);
        t.setSpacingAfter(6);
        t.setWidths(fit.widths);
        float outerScale = fontScale, outerRoom = available;
        fontScale *= fit.scale;
        try {
            for (List<Placed> row : grid) {
                int used = 0;
                for (Placed pc : row) {
                    available = fit.room(pc.col, pc.span) - CELL_PADDING;
                    t.addCell(cell(pc.td, pc.style));
                    used += pc.span;
                }
                while (used < cols && used > 0) {
                    PdfPCell filler = new PdfPCell(new Phrase(chunk(" ", s)));
                    filler.setBorder(Rectangle.NO_BORDER);
                    t.addCell(filler);
                    ++used;
                }
            }
        } finally {
            fontScale = outerScale;
            available = outerRoom;
        }
        if (grid.isEmpty()) {
            PdfPCell empty = new PdfPCell(new Phrase(chunk(" ", s)));
            empty.setColspan(cols);
            empty.setBorder(Rectangle.NO_BORDER);
            t.addCell(empty);
        }
        return t;
    }

    // ---- Whole words in table cells ----
    //
    // A line breaks only between words: at blanks, and after a hyphen that joins two words
    // ("Castella-la"), never inside a code such as "EXP-2018-0042". Every column is made wide
    // enough for the widest such unbreakable run of its cells, so the layout never has to cut
    // a word: the template's relative widths stand where they allow it, narrow columns are
    // widened at the cost of those with room to spare, and a table whose words alone are wider
    // than the room it has gets smaller fonts throughout.

    // Padding of a cell on both sides, and a point of slack for rounding in the line breaker.
    static final float CELL_PADDING = 3 * 2 + 1;

    static boolean breaksAfter(char before, char c, char after) {
        return c <= ' ' || c == '-' && Character.isLetter(before) && Character.isLetter(after);
    }

    static final SplitCharacter WORD_BREAKS = new SplitCharacter() {
        public boolean isSplitCharacter(int start, int current, int end, char[] cc, PdfChunk[] ck) {
            return breaksAfter(at(current - 1, end, cc, ck), at(current, end, cc, ck), at(current + 1, end, cc, ck));
        }

        private char at(int i, int end, char[] cc, PdfChunk[] ck) {
            if (i < 0 || i >= end || i >= cc.length)
                return 0;
            return ck == null ? cc[i] : (char) ck[Math.min(i, ck.length - 1)].getUnicodeEquivalent(cc[i]);
        }
    };

    // A cell of a visible row and the column where it starts.
    private static final class Placed {
        final org.w3c.dom.Element td;
        final Style style;
        final int col, span;

        Placed(org.w3c.dom.Element td, Style style, int col, int span) {
            this.td = td;
            this.style = style;
            this.col = col;
            this.span = span;
        }
    }

    private List<List<Placed>> place(List<org.w3c.dom.Element> rows, Style s) {
        List<List<Placed>> grid = new ArrayList<>();
        for (org.w3c.dom.Element r : rows) {
            Style rs = style(r, s);
            if (rs.hidden)
                continue;
            List<Placed> row = new ArrayList<>();
            int col = 0;
            for (Node c = r.getFirstChild(); c != null; c = c.getNextSibling()) {
                if (!(c instanceof org.w3c.dom.Element))
                    continue;
                org.w3c.dom.Element ce = (org.w3c.dom.Element) c;
                if (!ce.getNodeName().equals("td") && !ce.getNodeName().equals("th"))
                    continue;
                // A hidden cell (the filling's marker of a row) takes no column.
                Style cs = style(ce, rs);
                if (cs.hidden)
                    continue;
                int span = span(ce);
                row.add(new Placed(ce, cs, col, span));
                col += span;
            }
            if (!row.isEmpty())
                grid.add(row);
        }
        return grid;
    }

    static final class Columns {
        final float[] widths;
        final float scale;

        Columns(float[] widths, float scale) {
            this.widths = widths;
            this.scale = scale;
        }

        float room(int col, int span) {
            float w = 0;
            for (int i = col; i < Math.min(widths.length, col + span); ++i)
                w += widths[i];
            return w;
        }
    }

    private Columns fitColumns(String relative, List<List<Placed>> grid, int cols) throws Exception {
        float room = available;
        float[] need = new float[cols];
        java.util.Arrays.fill(need, CELL_PADDING);
        // Single cells first, then spanning ones by growing span, each spreading what it lacks
        // evenly over its columns.
        List<Placed> cells = new ArrayList<>();
        for (List<Placed> row : grid)
            cells.addAll(row);
        cells.sort(new java.util.Comparator<Placed>() {
            public int compare(Placed a, Placed b) {
                return Integer.compare(a.span, b.span);
            }
        });
        for (Placed pc : cells) {
            int last = Math.min(cols, pc.col + pc.span);
            if (pc.col >= last)
                continue;
            float lacking = widestWord(pc.td, pc.style) + CELL_PADDING;
            for (int i = pc.col; i < last; ++i)
                lacking -= need[i];
            if (lacking > 0)
                for (int i = pc.col; i < last; ++i)
                    need[i] += lacking / (last - pc.col);
        }
        float total = 0;
        for (float n : need)
            total += n;
        if (total > room) {
            float text = total - cols * CELL_PADDING;
            float scale = Math.max(0.2f, (room - cols * CELL_PADDING) / text);
            for (int i = 0; i < cols; ++i)
                need[i] = CELL_PADDING + (need[i] - CELL_PADDING) * scale;
            return new Columns(need, scale);
        }
        float[] w = relativeWidths(relative, cols);
        float sum = 0;
        for (float x : w)
            sum += x;
        float lacking = 0, spare = 0;
        for (int i = 0; i < cols; ++i) {
            w[i] = w[i] / sum * room;
            lacking += Math.max(0, need[i] - w[i]);
            spare += Math.max(0, w[i] - need[i]);
        }
        if (lacking > 0)
            for (int i = 0; i < cols; ++i)
                w[i] = w[i] < need[i] ? need[i] : w[i] - (w[i] - need[i]) * (lacking / spare);
        return new Columns(w, 1f);
    }

    private static float[] relativeWidths(String relative, int cols) {
        float[] w = new float[cols];
        java.util.Arrays.fill(w, 1f);
        String[] parts = BLANKS.split(relative.trim());
        if (parts.length == cols) {
            try {
                float[] given = new float[cols];
                for (int i = 0; i < cols; ++i)
                    given[i] = Float.parseFloat(parts[i]);
                boolean positive = true;
                for (float g : given)
                    positive &= g > 0;
                if (positive)
                    w = given;
            } catch (NumberFormatException e) {
                // equal columns
            }
        }
        return w;
    }

    // The widest run of a cell's text that no line may break, in points at the current scale.
    private float widestWord(org.w3c.dom.Element td, Style s) throws Exception {
        if (s.hidden)
            return 0;
        if (s.checkBox)
            return boxSide(s);
        Laid text = new Laid();
        measure(td, s, text);
        float widest = 0, run = 0;
        for (int i = 0; i < text.n; ++i) {
            char before = i > 0 ? text.chars[i - 1] : 0, c = text.chars[i];
            char after = i + 1 < text.n ? text.chars[i + 1] : 0;
            if (c > ' ')
                run += text.widths[i];
            widest = Math.max(widest, run);
            if (breaksAfter(before, c, after))
                run = 0;
        }
        return widest;
    }

    // The cell's text as it is laid out, one width per character; blocks and line breaks
    // separate words, a picture is one word of its own width.
    private static final class Laid {
        char[] chars = new char[256];
        float[] widths = new float[256];
        int n;

        void add(char c, float width) {
            if (n == chars.length) {
                chars = java.util.Arrays.copyOf(chars, n * 2);
                widths = java.util.Arrays.copyOf(widths, n * 2);
            }
            chars[n] = c;
            widths[n++] = width;
        }
    }

    private void measure(org.w3c.dom.Element e, Style s, Laid text) throws Exception {
        for (Node c = e.getFirstChild(); c != null; c = c.getNextSibling()) {
            if (c.getNodeType() == Node.TEXT_NODE || c.getNodeType() == Node.CDATA_SECTION_NODE) {
                com.lowagie.text.pdf.BaseFont bf = fonts.base(s.family, s.bold, s.italic);
                float size = size(s);
                for (char ch : text(c.getNodeValue(), s).toCharArray())
                    text.add(ch, bf.getWidthPoint(ch, size));
            } else if (c instanceof org.w3c.dom.Element) {
                org.w3c.dom.Element ce = (org.w3c.dom.Element) c;
                String tag = ce.getNodeName();
                if (tag.equals("style") || tag.equals("script"))
                    continue;
                Style cs = style(ce, s);
                if (cs.hidden)
                    continue;
                if (tag.equals("img")) {
                    Image img = image(ce);
                    text.add('\n', 0);
                    text.add('\uFFFC', img == null ? 0 : img.getScaledWidth());
                    text.add('\n', 0);
                    continue;
                }
                boolean block = isBlock(tag) || tag.equals("br");
                if (block)
                    text.add('\n', 0);
                measure(ce, cs, text);
                if (block)
                    text.add('\n', 0);
            }
        }
    }

    // ---- Check boxes ----
    //
    // A cell of the class check-box is drawn as a square, marked with an X when its text is "S"
    // (the filling writes "S" or "N"); the X is text, so the answer can also be read out.

    private float boxSide(Style s) {
        return size(s) * 1.3f;
    }

    private PdfPCell checkBox(org.w3c.dom.Element td, Style s) {
        final boolean marked = td.getTextContent().trim().equals("S");
        Style mark = s.copyInherited();
        mark.bold = true;
        mark.size = s.size * 0.9f;
        PdfPCell cell = new PdfPCell(new Phrase(chunk(marked ? "X" : " ", mark)));
        cell.setColspan(span(td));
        cell.setPadding(3);
        cell.setHorizontalAlignment(Element.ALIGN_CENTER);
        cell.setVerticalAlignment(Element.ALIGN_MIDDLE);
        cell.setBorder(Rectangle.NO_BORDER);
        final float side = boxSide(s);
        final Color ground = s.background;
        cell.setCellEvent(new PdfPCellEvent() {
            public void cellLayout(PdfPCell c, Rectangle r, PdfContentByte[] canvases) {
                PdfContentByte cb = canvases[PdfPTable.BACKGROUNDCANVAS];
                float x = (r.getLeft() + r.getRight() - side) / 2, y = (r.getTop() + r.getBottom() - side) / 2;
                cb.saveState();
                if (ground != null) {
                    cb.setColorFill(ground);
                    cb.rectangle(x, y, side, side);
                    cb.fill();
                }
                cb.setLineWidth(0.7f);
                cb.setColorStroke(Color.BLACK);
                cb.rectangle(x, y, side, side);
                cb.stroke();
                cb.restoreState();
            }
        });
        return cell;
    }

    private static void collectRows(org.w3c.dom.Element e, List<org.w3c.dom.Element> rows) {
        for (Node c = e.getFirstChild(); c != null; c = c.getNextSibling()) {
            if (!(c instanceof org.w3c.dom.Element))
                continue;
            if (c.getNodeName().equals("tr"))
                rows.add((org.w3c.dom.Element) c);
            else if (c.getNodeName().equals("tbody") || c.getNodeName().equals("thead") || c.getNodeName().equals("tfoot"))
                collectRows((org.w3c.dom.Element) c, rows);
        }
    }

    // ---- What was filled in ----
    //
    // The values of a table are its visible td cells outside its thead (th cells are captions);
    // its tfoot holds totals, which count as no value while they are blank or zero.

    private static final Pattern ZERO = Pattern.compile("-?0+([.,]0+)*");

    private boolean withoutValues(org.w3c.dom.Element table, Style s) {
        List<org.w3c.dom.Element> rows = new ArrayList<>();
        collectRows(table, rows);
        for (org.w3c.dom.Element r : rows)
            if (holdsValue(r, s))
                return false;
        return true;
    }

    private static String part(org.w3c.dom.Element row) {
        return row.getParentNode().getNodeName();
    }

    private boolean holdsValue(org.w3c.dom.Element row, Style s) {
        String part = part(row);
        if (part.equals("thead"))
            return false;
        for (List<Placed> placed : place(java.util.Collections.singletonList(row), s))
            for (Placed pc : placed) {
                if (!pc.td.getNodeName().equals("td"))
                    continue;
                String t = pc.td.getTextContent().trim();
                if (!t.isEmpty() && !(part.equals("tfoot") && ZERO.matcher(t).matches()))
                    return true;
            }
        return false;
    }

    // A table of captions and their values: a row prints only over a value.
    private static boolean onlyFilledRows(org.w3c.dom.Element table) {
        return table.getAttribute("rows").trim().equals("filled");
    }

    // A div whose `no` attribute is "S" depends on a question answered "No", one whose `yes`
    // attribute is anything but "S" on a question not answered "Sí": it is left out while its
    // tables hold no rows of values (their totals may still read zero).
    private boolean leftOut(org.w3c.dom.Element div, Style s) {
        boolean no = div.getAttribute("no").trim().equals("S");
        boolean notYes = div.hasAttribute("yes") && !div.getAttribute("yes").trim().equals("S");
        if (!no && !notYes)
            return false;
        org.w3c.dom.NodeList tables = div.getElementsByTagName("table");
        for (int i = 0; i < tables.getLength(); ++i) {
            org.w3c.dom.Element t = (org.w3c.dom.Element) tables.item(i);
            if (!withoutValues(t, style(t, s)))
                return false;
        }
        return true;
    }

    // ---- The line that names what every page of the document belongs to ----

    private void runningHeader(org.w3c.dom.Element header, Style parent, final Document pdf, PdfWriter writer)
        throws Exception {
        final Style s = style(header, parent);
        if (s.hidden || header.getTextContent().trim().isEmpty())
            return;
        final Phrase line = new Phrase();
        line.setFont(font(s));
        line.setLeading(size(s) * 1.2f);
        inline(header, s, line);
        writer.setPageEvent(new PdfPageEventHelper() {
            public void onEndPage(PdfWriter w, Document d) {
                try {
                    // Laid out once to measure it, then set just above the page's content.
                    ColumnText probe = new ColumnText(w.getDirectContent());
                    probe.setSimpleColumn(new Phrase(line), pdf.left(), 0, pdf.right(), 1000, line.getLeading(), s.align);
                    probe.go(true);
                    float height = 1000 - probe.getYLine();
                    ColumnText ct = new ColumnText(w.getDirectContent());
                    ct.setSimpleColumn(new Phrase(line), pdf.left(), pdf.top() + 4, pdf.right(), pdf.top() + 4 + height,
                                       line.getLeading(), s.align);
                    ct.go();
                } catch (com.lowagie.text.DocumentException e) {
                    throw new com.lowagie.text.ExceptionConverter(e);
                }
            }
        });
    }

    private static int span(org.w3c.dom.Element c) {
        try {
            return Math.max(1, Integer.parseInt(c.getAttribute("colspan").trim()));
        } catch (NumberFormatException ex) {
            return 1;
        }
    }

    private PdfPCell cell(org.w3c.dom.Element td, Style s) throws Exception {
        boolean hasBlocks = false;
        for (Node c = td.getFirstChild(); c != null; c = c.getNextSibling())
            if (c instanceof org.w3c.dom.Element && isBlock(c.getNodeName()))
                hasBlocks = true;
        PdfPCell cell;
        if (s.hidden) {
            cell = new PdfPCell(new Phrase(chunk(" ", s)));
        } else if (s.checkBox) {
            return checkBox(td, s);
        } else if (hasBlocks) {
            cell = new PdfPCell();
            for (Node c = td.getFirstChild(); c != null; c = c.getNextSibling())
                for (Element b : blocks(c, s)) {
                    if (b instanceof Paragraph)
                        ((Paragraph) b).setSpacingAfter(1);
                    cell.addElement(b);
                }
        } else {
            Phrase ph = new Phrase();
            ph.setFont(font(s));
            ph.setLeading(size(s) * 1.2f);
            inline(td, s, ph);
            if (ph.isEmpty())
                ph.add(chunk(" ", s));
            cell = new PdfPCell(ph);
            cell.setHorizontalAlignment(s.align);
        }
        cell.setColspan(span(td));
        cell.setPadding(3);
        cell.setBorderWidth(s.noBorder ? 0 : 0.5f);
        cell.setBorderColor(new Color(0x80, 0x80, 0x80));
        if (s.noBorder)
            cell.setBorder(Rectangle.NO_BORDER);
        if (s.background != null)
            cell.setBackgroundColor(s.background);
        return cell;
    }
}
