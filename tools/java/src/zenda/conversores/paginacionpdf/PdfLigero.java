// A small reader and writer of PDF files for the merger and the header/footer pass: the pages of
// PDFs with a classic cross-reference table, copied with what they use into a new file, each
// page optionally given more content. Values are kept as the bytes they were read as (numbers,
// names, strings), so nothing is decoded or re-encoded on the way; only references are
// renumbered. The tools start cold for every run, and this is a small part of the code iText
// runs for the same work. Whatever it does not know (cross-reference streams, a damaged file)
// throws, and the tools then do the work with iText.
package zenda.conversores.paginacionpdf;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

final class PdfLigero {
    static final class Ref {
        final int num, gen;
        Ref(int num, int gen) { this.num = num; this.gen = gen; }
    }

    // A number, name, string, boolean or null, as written.
    static final class Raw {
        final byte[] text;
        Raw(byte[] text) { this.text = text; }
        Raw(String text) { this.text = text.getBytes(StandardCharsets.ISO_8859_1); }
        // The value as text, for a number to be parsed.
        String texto() { return new String(text, StandardCharsets.ISO_8859_1).trim(); }
        boolean isName(String n) {
            if (text.length != n.length() + 1 || text[0] != '/')
                return false;
            for (int i = 0; i < n.length(); ++i)
                if (text[i + 1] != n.charAt(i))
                    return false;
            return true;
        }
    }

    static final class Stream {
        final Map<String, Object> dict;
        final byte[] data;
        Stream(Map<String, Object> dict, byte[] data) { this.dict = dict; this.data = data; }
    }

    static final class Unsupported extends Exception {
        private static final long serialVersionUID = 1L;
        Unsupported(String m) { super(m); }
    }

    // A failure whose text is already the cause, in Catalan, as the user reads it.
    static class Causa extends Exception {
        private static final long serialVersionUID = 1L;
        Causa(String texto) { super(texto); }
    }

    // A file that iText would read wrong or not at all: the run fails with this text instead.
    static final class Rechazo extends Causa {
        private static final long serialVersionUID = 1L;
        Rechazo(String nombre, String causa) {
            super("No es pot llegir " + descripcion(nombre) + ": " + causa + ".");
        }
    }

    // What a work file is to the user, who never sees its name: a part of the annex (its
    // documents are numbered from 0 in the names) or the file of its pages together.
    static String descripcion(String nombre) {
        java.util.regex.Matcher m = java.util.regex.Pattern.compile(".*temp([0-9]+)\\.pdf").matcher(nombre);
        if (m.matches())
            return "la part " + new java.math.BigInteger(m.group(1)).add(java.math.BigInteger.ONE) + " de l'annex";
        if (nombre.endsWith("tempTotal.pdf"))
            return "el fitxer de pàgines unides";
        return "el fitxer " + nombre;
    }

    // Deeper values or page trees are refused: the readers (iText's too) descend them by
    // recursion, and no writer nests so deep.
    static final int MAX_NIVELES = 256;
    static final String NIVELES = "té valors niats a més de " + MAX_NIVELES + " nivells";
    static final String ARBOL_NIVELES = "l'arbre de pàgines té més de " + MAX_NIVELES + " nivells";
    static final String ARBOL_CICLO = "l'arbre de pàgines es conté a si mateix";
    static final String SIN_PAGINAS = "no té cap pàgina";
    static final String SIN_PAGINAS_TODOS = "Cap de les parts de l'annex no té cap pàgina.";

    static String entradaAjena(int num) {
        return "està malmès (l'objecte " + num + " no és on l'indica la taula de referències)";
    }

    // The cause of any failure of a tool's run, in Catalan: `fallo` says what could not be done
    // ("No s'han pogut unir les pàgines de l'annex"); running out of memory or stack is said
    // as such, and a failure of no text of ours keeps its own after ours.
    static String causa(Throwable e, String fallo) {
        if (e instanceof Causa)
            return e.getMessage();
        if (e instanceof OutOfMemoryError)
            return fallo + ": no hi ha prou memòria (les pàgines són massa grans).";
        if (e instanceof StackOverflowError)
            return fallo + ": les pàgines tenen valors niats a massa nivells.";
        return fallo + " (" + detalle(e) + ").";
    }

    // A failure's own text, or its kind when it has none.
    static String detalle(Throwable e) {
        String d = e.getMessage();
        return d == null || d.trim().isEmpty() ? e.getClass().getSimpleName() : d;
    }

    interface Trabajo {
        byte[] hacer() throws Exception;
    }

    // The bytes `trabajo` writes with this small reader and writer, or null when it does not know
    // the file (the tool then does the work with iText; `herramienta` says so on the error output,
    // with `conIText`). A file refused stays refused: iText would read it wrong as well.
    static byte[] oConIText(String herramienta, String conIText, Trabajo trabajo) throws Causa {
        try {
            return trabajo.hacer();
        } catch (Causa e) {
            throw e;
        } catch (Exception | StackOverflowError e) {
            System.err.println(herramienta + ": " + e.getMessage() + "; " + conIText);
            return null;
        }
    }

    // ---- Reading --------------------------------------------------------------------------

    static final class Reader {
        final byte[] b;
        final String nombre;
        int pos;
        final Map<Integer, Integer> offsets = new HashMap<>();
        final Map<String, Object> trailer;
        private final Map<Integer, Object> loaded = new HashMap<>();
        private final java.util.Set<Integer> reading = new java.util.HashSet<>();

        Reader(byte[] bytes, String nombre) throws Exception {
            b = bytes;
            this.nombre = nombre;
            if (b.length < 8 || !new String(b, 0, 5, StandardCharsets.ISO_8859_1).equals("%PDF-"))
                throw new Unsupported("not a PDF");
            int sx = lastIndexOf("startxref");
            if (sx < 0)
                throw new Unsupported("no startxref");
            pos = sx + 9;
            int xref = posicion(number());
            Map<String, Object> first = null;
            for (int guard = 0; xref > 0 && guard < 64; ++guard) {
                pos = xref;
                if (!keyword("xref"))
                    throw new Unsupported("cross-reference stream");
                Map<String, Object> t = table();
                if (first == null)
                    first = t;
                if (t.containsKey("XRefStm"))
                    throw new Unsupported("hybrid cross-reference");
                // Strings and streams would be copied still encrypted, and iText copies or
                // stamps such a file only with its owner's password.
                if (t.containsKey("Encrypt"))
                    throw rechazo("està xifrat");
                Object prev = t.get("Prev");
                xref = prev instanceof Raw ? posicion(Long.parseLong(((Raw) prev).texto())) : -1;
            }
            trailer = first;
            if (trailer == null || !(trailer.get("Root") instanceof Ref))
                throw new Unsupported("no catalog");
        }

        private Rechazo rechazo(String causa) {
            return new Rechazo(nombre, causa);
        }

        // An offset within the file.
        private int posicion(long p) throws Unsupported {
            if (p < 0 || p >= b.length)
                throw new Unsupported("offset " + p + " outside the file");
            return (int) p;
        }

        private int lastIndexOf(String s) {
            byte[] k = s.getBytes(StandardCharsets.ISO_8859_1);
            outer:
            for (int i = b.length - k.length; i >= 0 && i >= b.length - 4096; --i) {
                for (int j = 0; j < k.length; ++j)
                    if (b[i + j] != k[j])
                        continue outer;
                return i;
            }
            return -1;
        }

        // One section: subsections of entries, then the trailer; newer sections win.
        private Map<String, Object> table() throws Exception {
            while (true) {
                skipBlanks();
                if (keyword("trailer")) {
                    Object t = object();
                    if (!(t instanceof Map))
                        throw new Unsupported("bad trailer");
                    @SuppressWarnings("unchecked")
                    Map<String, Object> m = (Map<String, Object>) t;
                    return m;
                }
                int start = (int) number(), count = (int) number();
                for (int i = 0; i < count; ++i) {
                    long off = number();
                    number();
                    skipBlanks();
                    byte kind = b[pos++];
                    if (kind == 'n' && !offsets.containsKey(start + i))
                        offsets.put(start + i, (int) off);
                    else if (kind == 'f')
                        offsets.putIfAbsent(start + i, -1);
                    else if (kind != 'n')
                        throw new Unsupported("bad cross-reference entry");
                }
            }
        }

        Object resolve(Object o) throws Exception {
            for (int guard = 0; o instanceof Ref && guard < 32; ++guard)
                o = get(((Ref) o).num);
            return o;
        }

        Object get(int num) throws Exception {
            if (loaded.containsKey(num))
                return loaded.get(num);
            if (!reading.add(num))
                throw new Unsupported("object " + num + " refers to itself");
            // Only a stream's indirect /Length reads another object on the way.
            if (reading.size() > 8)
                throw new Unsupported("a stream length through too many objects");
            Integer off = offsets.get(num);
            Object o = null;
            if (off != null && off >= 0) {
                pos = off;
                // Another number in the header: the table is damaged and the object asked for is
                // elsewhere; iText would take the wrong one too.
                if (number() != num)
                    throw rechazo(entradaAjena(num));
                number();
                if (!keyword("obj"))
                    throw new Unsupported("object " + num + " not at its offset");
                o = object();
                int save = pos;
                skipBlanks();
                if (o instanceof Map && keyword("stream")) {
                    if (b[pos] == '\r')
                        ++pos;
                    if (b[pos] == '\n')
                        ++pos;
                    @SuppressWarnings("unchecked")
                    Map<String, Object> d = (Map<String, Object>) o;
                    int start = pos;
                    Object len = d.get("Length");
                    if (len instanceof Ref)
                        len = resolve(len);
                    if (!(len instanceof Raw))
                        throw new Unsupported("stream without length");
                    long n = Long.parseLong(((Raw) len).texto());
                    if (n < 0 || n > b.length - start)
                        throw new Unsupported("stream beyond the file");
                    byte[] data = new byte[(int) n];
                    System.arraycopy(b, start, data, 0, data.length);
                    // A length that misses the end of the data would carry other bytes along.
                    pos = start + data.length;
                    if (!keyword("endstream"))
                        throw new Unsupported("stream " + num + " not ending at its length");
                    o = new Stream(d, data);
                } else {
                    pos = save;
                }
            }
            loaded.put(num, o);
            reading.remove(num);
            return o;
        }

        private static boolean blank(int c) {
            return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
        }

        private static boolean delimiter(int c) {
            return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}'
                || c == '/' || c == '%';
        }

        void skipBlanks() {
            while (pos < b.length) {
                int c = b[pos];
                if (blank(c))
                    ++pos;
                else if (c == '%')
                    while (pos < b.length && b[pos] != '\n' && b[pos] != '\r')
                        ++pos;
                else
                    break;
            }
        }

        private boolean keyword(String k) {
            skipBlanks();
            int n = k.length();
            if (pos + n > b.length)
                return false;
            for (int i = 0; i < n; ++i)
                if (b[pos + i] != k.charAt(i))
                    return false;
            if (pos + n < b.length && !blank(b[pos + n]) && !delimiter(b[pos + n]))
                return false;
            pos += n;
            return true;
        }

        private long number() throws Exception {
            skipBlanks();
            int start = pos;
            if (pos < b.length && (b[pos] == '-' || b[pos] == '+'))
                ++pos;
            while (pos < b.length && b[pos] >= '0' && b[pos] <= '9')
                ++pos;
            if (pos == start)
                throw new Unsupported("number expected at " + start);
            return Long.parseLong(new String(b, start, pos - start, StandardCharsets.ISO_8859_1));
        }

        private byte[] slice(int from) {
            byte[] r = new byte[pos - from];
            System.arraycopy(b, from, r, 0, r.length);
            return r;
        }

        Object object() throws Exception {
            return object(0);
        }

        private Object object(int nivel) throws Exception {
            if (nivel > MAX_NIVELES)
                throw rechazo(NIVELES);
            skipBlanks();
            if (pos >= b.length)
                throw new Unsupported("unexpected end");
            int c = b[pos], start = pos;
            if (c == '<' && pos + 1 < b.length && b[pos + 1] == '<') {
                pos += 2;
                Map<String, Object> d = new LinkedHashMap<>();
                while (true) {
                    skipBlanks();
                    if (pos + 1 < b.length && b[pos] == '>' && b[pos + 1] == '>') {
                        pos += 2;
                        return d;
                    }
                    Object k = object(nivel + 1);
                    if (!(k instanceof Raw) || ((Raw) k).text[0] != '/')
                        throw new Unsupported("dictionary key expected at " + pos);
                    d.put(new String(((Raw) k).text, 1, ((Raw) k).text.length - 1, StandardCharsets.ISO_8859_1), object(nivel + 1));
                }
            }
            if (c == '[') {
                ++pos;
                List<Object> a = new ArrayList<>();
                while (true) {
                    skipBlanks();
                    if (pos < b.length && b[pos] == ']') {
                        ++pos;
                        return a;
                    }
                    a.add(object(nivel + 1));
                }
            }
            if (c == '(') {
                int depth = 0;
                while (pos < b.length) {
                    int ch = b[pos++];
                    if (ch == '\\')
                        ++pos;
                    else if (ch == '(')
                        ++depth;
                    else if (ch == ')' && --depth == 0)
                        return new Raw(slice(start));
                }
                throw new Unsupported("unterminated string");
            }
            if (c == '<') {
                while (pos < b.length && b[pos] != '>')
                    ++pos;
                ++pos;
                return new Raw(slice(start));
            }
            if (c == '/') {
                ++pos;
                while (pos < b.length && !blank(b[pos]) && !delimiter(b[pos]))
                    ++pos;
                return new Raw(slice(start));
            }
            if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) {
                ++pos;
                while (pos < b.length && (b[pos] == '.' || (b[pos] >= '0' && b[pos] <= '9')))
                    ++pos;
                Raw n = new Raw(slice(start));
                // "num gen R"
                int save = pos;
                if (isInteger(n.text)) {
                    skipBlanks();
                    int g = pos;
                    while (pos < b.length && b[pos] >= '0' && b[pos] <= '9')
                        ++pos;
                    if (pos > g) {
                        int gen = Integer.parseInt(new String(b, g, pos - g, StandardCharsets.ISO_8859_1));
                        skipBlanks();
                        if (pos < b.length && b[pos] == 'R' && (pos + 1 >= b.length || blank(b[pos + 1]) || delimiter(b[pos + 1]))) {
                            ++pos;
                            return new Ref(Integer.parseInt(n.texto()), gen);
                        }
                    }
                }
                pos = save;
                return n;
            }
            while (pos < b.length && !blank(b[pos]) && !delimiter(b[pos]))
                ++pos;
            if (pos == start)
                throw new Unsupported("unexpected '" + (char) c + "' at " + start);
            String word = new String(b, start, pos - start, StandardCharsets.ISO_8859_1);
            if (word.equals("true") || word.equals("false") || word.equals("null"))
                return new Raw(slice(start));
            throw new Unsupported("unexpected '" + word + "' at " + start);
        }

        private static boolean isInteger(byte[] t) {
            for (byte x : t)
                if (x < '0' || x > '9')
                    return false;
            return t.length > 0;
        }

        @SuppressWarnings("unchecked")
        Map<String, Object> dict(Object o) throws Exception {
            o = resolve(o);
            if (o instanceof Stream)
                return ((Stream) o).dict;
            return o instanceof Map ? (Map<String, Object>) o : null;
        }

        // The leaf pages in order, each a copy of its dictionary with what it inherits from
        // its ancestors put in, and the number of its object.
        List<Object[]> pages() throws Exception {
            List<Object[]> out = new ArrayList<>();
            Map<String, Object> root = dict(trailer.get("Root"));
            if (root == null)
                throw new Unsupported("no catalog");
            collect(root.get("Pages"), new HashMap<String, Object>(), out, new java.util.HashSet<Integer>(),
                    new java.util.HashSet<Integer>(), 0);
            // One object is one page: the copies would share a number.
            java.util.Set<Integer> seen = new java.util.HashSet<>();
            for (Object[] p : out)
                if (!seen.add((Integer) p[1]))
                    throw new Unsupported("a page listed twice");
            return out;
        }

        // `camino` holds the nodes above this one, `nodos` every node with kids met so far.
        private void collect(Object node, Map<String, Object> inherited, List<Object[]> out, java.util.Set<Integer> camino,
                             java.util.Set<Integer> nodos, int depth) throws Exception {
            if (depth > MAX_NIVELES)
                throw rechazo(ARBOL_NIVELES);
            int num = node instanceof Ref ? ((Ref) node).num : -1;
            if (num >= 0 && camino.contains(num))
                throw rechazo(ARBOL_CICLO);
            Map<String, Object> d = dict(node);
            if (d == null)
                throw new Unsupported("bad page tree");
            Object kids = resolve(d.get("Kids"));
            Object type = d.get("Type");
            if (kids instanceof List) {
                // Its pages would be listed twice (and a tree of such nodes walked for ever).
                if (num >= 0 && !nodos.add(num))
                    throw new Unsupported("a page listed twice");
                Map<String, Object> inh = new HashMap<>(inherited);
                for (String k : new String[] {"Resources", "MediaBox", "CropBox", "Rotate"})
                    if (d.containsKey(k))
                        inh.put(k, d.get(k));
                if (num >= 0)
                    camino.add(num);
                for (Object kid : (List<?>) kids)
                    collect(kid, inh, out, camino, nodos, depth + 1);
                camino.remove(num);
            } else if (type instanceof Raw && ((Raw) type).isName("Pages")) {
                // A node of the tree without kids holds no page.
            } else {
                Map<String, Object> page = new LinkedHashMap<>(d);
                for (Map.Entry<String, Object> e : inherited.entrySet())
                    page.putIfAbsent(e.getKey(), e.getValue());
                if (page.containsKey("Rotate") && !(page.get("Rotate") instanceof Raw))
                    throw new Unsupported("a page rotation not given as a number");
                out.add(new Object[] {page, node instanceof Ref ? ((Ref) node).num : -1});
            }
        }
    }

    // ---- Writing --------------------------------------------------------------------------

    static final class Writer {
        private final ByteArrayOutputStream out = new ByteArrayOutputStream();
        private final List<Integer> offsets = new ArrayList<>();
        private final List<Ref> kids = new ArrayList<>();
        private final Ref pagesRef;

        Writer() {
            write("%PDF-1.4\n%\u00e2\u00e3\u00cf\u00d3\n");
            offsets.add(-1); // object 0
            pagesRef = reserve();
        }

        Ref reserve() {
            offsets.add(-1);
            return new Ref(offsets.size() - 1, 0);
        }

        private void write(String s) {
            byte[] x = s.getBytes(StandardCharsets.ISO_8859_1);
            out.write(x, 0, x.length);
        }

        void writeObject(Ref r, Object o) {
            offsets.set(r.num, out.size());
            write(r.num + " 0 obj\n");
            value(o);
            write("\nendobj\n");
        }

        void value(Object o) {
            if (o instanceof Raw) {
                byte[] t = ((Raw) o).text;
                out.write(t, 0, t.length);
            } else if (o instanceof Ref) {
                write(((Ref) o).num + " " + ((Ref) o).gen + " R");
            } else if (o instanceof List) {
                write("[");
                boolean first = true;
                for (Object x : (List<?>) o) {
                    if (!first)
                        write(" ");
                    first = false;
                    value(x);
                }
                write("]");
            } else if (o instanceof Map) {
                write("<<");
                for (Map.Entry<?, ?> e : ((Map<?, ?>) o).entrySet()) {
                    write("/" + e.getKey() + " ");
                    value(e.getValue());
                }
                write(">>");
            } else if (o instanceof Stream) {
                Stream s = (Stream) o;
                Map<String, Object> d = new LinkedHashMap<>(s.dict);
                d.put("Length", new Raw(Integer.toString(s.data.length)));
                value(d);
                write("\nstream\n");
                out.write(s.data, 0, s.data.length);
                write("\nendstream");
            } else {
                write("null");
            }
        }

        private static String two(int v) {
            return v < 10 ? "0" + v : Integer.toString(v);
        }

        private static String hex(long v) {
            String h = Long.toHexString(v);
            return "0000000000000000".substring(h.length()) + h;
        }

        void addPage(Ref page) {
            kids.add(page);
        }

        Ref pages() {
            return pagesRef;
        }

        // The page tree, catalog, information and cross-reference table; the file's bytes.
        byte[] finish() throws Exception {
            Map<String, Object> pages = new LinkedHashMap<>();
            pages.put("Type", new Raw("/Pages"));
            pages.put("Kids", new ArrayList<Object>(kids));
            pages.put("Count", new Raw(Integer.toString(kids.size())));
            writeObject(pagesRef, pages);
            Ref catalog = reserve();
            Map<String, Object> cat = new LinkedHashMap<>();
            cat.put("Type", new Raw("/Catalog"));
            cat.put("Pages", pagesRef);
            writeObject(catalog, cat);
            Ref info = reserve();
            // Written by hand: a date format would load the runtime's locale data for this.
            java.time.LocalDateTime t = java.time.LocalDateTime.now(java.time.ZoneOffset.UTC);
            String date = "(D:" + t.getYear() + two(t.getMonthValue()) + two(t.getDayOfMonth()) + two(t.getHour())
                + two(t.getMinute()) + two(t.getSecond()) + "Z)";
            Map<String, Object> inf = new LinkedHashMap<>();
            inf.put("Producer", new Raw("(VEVERIVOV)"));
            inf.put("CreationDate", new Raw(date));
            inf.put("ModDate", new Raw(date));
            writeObject(info, inf);
            for (int i = 1; i < offsets.size(); ++i)
                if (offsets.get(i) < 0)
                    throw new IllegalStateException("object " + i + " reserved and never written");
            int xref = out.size();
            StringBuilder x = new StringBuilder("xref\n0 " + offsets.size() + "\n0000000000 65535 f \n");
            for (int i = 1; i < offsets.size(); ++i) {
                String o = Integer.toString(offsets.get(i));
                x.append("0000000000", o.length(), 10).append(o).append(" 00000 n \n");
            }
            write(x.toString());
            // An identifier unique enough for a file of its own (no digest provider to load).
            long h1 = System.nanoTime() * 0x9E3779B97F4A7C15L ^ out.size(), h2 = System.currentTimeMillis() * 0xC2B2AE3D27D4EB4FL ^ offsets.size();
            String id = "<" + hex(h1) + hex(h2) + ">";
            write("trailer\n<</Size " + offsets.size() + "/Root " + catalog.num + " 0 R/Info " + info.num + " 0 R/ID ["
                  + id + id + "]>>\nstartxref\n" + xref + "\n%%EOF\n");
            return out.toByteArray();
        }
    }

    // Copies objects of one reader into a writer, each once, references renumbered; a
    // reference to one of the reader's pages becomes the copied page's.
    static final class Copier {
        private final Reader r;
        private final Writer w;
        private final Map<Integer, Ref> done = new HashMap<>();
        private final Map<Integer, Ref> pageRefs = new HashMap<>();
        private final List<int[]> queue = new ArrayList<>();

        Copier(Reader r, Writer w) {
            this.r = r;
            this.w = w;
        }

        // The new number of the reader's page object `num`, reserved beforehand so that
        // references between pages hold.
        Ref page(int num) throws Unsupported {
            if (num < 0)
                throw new Unsupported("a page that is not an object of its own");
            Ref n = pageRefs.get(num);
            if (n == null) {
                n = w.reserve();
                pageRefs.put(num, n);
                done.put(num, n);
            }
            return n;
        }

        Object copy(Object o) throws Exception {
            if (o instanceof Ref) {
                int num = ((Ref) o).num;
                Ref n = done.get(num);
                if (n == null) {
                    n = w.reserve();
                    done.put(num, n);
                    queue.add(new int[] {num, n.num});
                }
                return n;
            }
            if (o instanceof List) {
                List<Object> a = new ArrayList<>();
                for (Object x : (List<?>) o)
                    a.add(copy(x));
                return a;
            }
            if (o instanceof Map) {
                Map<String, Object> d = new LinkedHashMap<>();
                for (Map.Entry<?, ?> e : ((Map<?, ?>) o).entrySet())
                    d.put((String) e.getKey(), copy(e.getValue()));
                return d;
            }
            if (o instanceof Stream) {
                @SuppressWarnings("unchecked")
                Map<String, Object> d = (Map<String, Object>) copy(((Stream) o).dict);
                return new Stream(d, ((Stream) o).data);
            }
            return o;
        }

        // Writes every object reached so far.
        void flush() throws Exception {
            while (!queue.isEmpty()) {
                int[] q = queue.remove(queue.size() - 1);
                Object o = r.get(q[0]);
                if (o instanceof Map && isPageTreeNode((Map<?, ?>) o))
                    throw new Unsupported("a page refers to the page tree");
                w.writeObject(new Ref(q[1], 0), copy(o));
            }
        }

        private static boolean isPageTreeNode(Map<?, ?> d) {
            Object t = d.get("Type");
            return t instanceof Raw && ((Raw) t).isName("Pages");
        }
    }

    interface Anadido {
        // More for page `index` (0-based) of `count`: content to draw over it and resources
        // it names, added to the page's own.
        void anadir(int index, int count, Map<String, Object> page, Writer w, List<Object> contents,
                    Map<String, Object> resources) throws Exception;
    }

    // Every page of the sources (files or PDFs in memory), in order, into one new file, each
    // given what `extra` adds (none when null).
    static byte[] unir(List<Object> sources, Anadido extra) throws Exception {
        Writer w = new Writer();
        List<Reader> readers = new ArrayList<>();
        int total = 0;
        for (Object s : sources) {
            Reader r = s instanceof File ? new Reader(Files.readAllBytes(((File) s).toPath()), ((File) s).getName())
                                         : new Reader((byte[]) s, "");
            readers.add(r);
        }
        List<List<Object[]>> pages = new ArrayList<>();
        for (Reader r : readers) {
            List<Object[]> p = r.pages();
            pages.add(p);
            total += p.size();
        }
        if (total == 0)
            throw readers.size() == 1 ? new Rechazo(readers.get(0).nombre, SIN_PAGINAS) : new Causa(SIN_PAGINAS_TODOS);
        int index = 0;
        for (int k = 0; k < readers.size(); ++k) {
            Reader r = readers.get(k);
            Copier c = new Copier(r, w);
            for (Object[] p : pages.get(k))
                c.page((Integer) p[1]);
            for (Object[] p : pages.get(k)) {
                @SuppressWarnings("unchecked")
                Map<String, Object> page = (Map<String, Object>) p[0];
                Ref nueva = c.page((Integer) p[1]);
                page.remove("Parent");
                @SuppressWarnings("unchecked")
                Map<String, Object> copia = (Map<String, Object>) c.copy(page);
                copia.put("Parent", w.pages());
                if (extra != null) {
                    Map<String, Object> res = r.dict(page.get("Resources"));
                    Map<String, Object> recursos = res == null ? new LinkedHashMap<String, Object>()
                                                               : resolvedCopy(c, res);
                    List<Object> contents = new ArrayList<>();
                    Object cont = r.resolve(page.get("Contents"));
                    if (cont instanceof List)
                        contents.addAll((List<?>) c.copy(cont));
                    else if (page.get("Contents") != null)
                        contents.add(c.copy(page.get("Contents")));
                    extra.anadir(index, total, page, w, contents, recursos);
                    // Streams are objects of their own.
                    for (int j = 0; j < contents.size(); ++j)
                        if (contents.get(j) instanceof Stream) {
                            Ref sr = w.reserve();
                            w.writeObject(sr, contents.get(j));
                            contents.set(j, sr);
                        }
                    copia.put("Contents", contents);
                    copia.put("Resources", recursos);
                }
                w.writeObject(nueva, copia);
                w.addPage(nueva);
                c.flush();
                ++index;
            }
        }
        return w.finish();
    }

    // The resources with their font and graphics state tables as direct dictionaries, so
    // that names can be added to this page's without touching another page's.
    private static Map<String, Object> resolvedCopy(Copier c, Map<String, Object> res) throws Exception {
        @SuppressWarnings("unchecked")
        Map<String, Object> copia = (Map<String, Object>) c.copy(res);
        for (String k : new String[] {"Font", "ExtGState"}) {
            Object v = res.get(k);
            if (v instanceof Ref) {
                Map<String, Object> d = c.r.dict(v);
                if (d != null) {
                    @SuppressWarnings("unchecked")
                    Map<String, Object> dc = (Map<String, Object>) c.copy(d);
                    copia.put(k, dc);
                }
            }
        }
        return copia;
    }

    // A one-page PDF with a line of text, for the tools to prepare on.
    static byte[] paginaDePrueba() throws Exception {
        Writer w = new Writer();
        Ref font = fuenteEstandar(w, "Helvetica"), content = w.reserve(), page = w.reserve();
        w.writeObject(content, stream("BT\n/F1 12 Tf\n1 0 0 1 100 700 Tm\n(VEVERIVOV)Tj\nET\n"));
        Map<String, Object> fonts = new LinkedHashMap<>();
        fonts.put("F1", font);
        Map<String, Object> res = new LinkedHashMap<>();
        res.put("Font", fonts);
        List<Object> box = new ArrayList<>();
        for (String v : new String[] {"0", "0", "595", "842"})
            box.add(new Raw(v));
        Map<String, Object> p = new LinkedHashMap<>();
        p.put("Type", new Raw("/Page"));
        p.put("Parent", w.pages());
        p.put("MediaBox", box);
        p.put("Resources", res);
        p.put("Contents", content);
        w.writeObject(page, p);
        w.addPage(page);
        return w.finish();
    }

    // A standard Type 1 face in WinAnsiEncoding (not embedded), written as an object of its own.
    static Ref fuenteEstandar(Writer w, String baseFont) {
        Ref r = w.reserve();
        Map<String, Object> d = new LinkedHashMap<>();
        d.put("Type", new Raw("/Font"));
        d.put("Subtype", new Raw("/Type1"));
        d.put("BaseFont", new Raw("/" + baseFont));
        d.put("Encoding", new Raw("/WinAnsiEncoding"));
        w.writeObject(r, d);
        return r;
    }

    static Stream stream(String content) {
        return new Stream(new LinkedHashMap<String, Object>(), content.getBytes(StandardCharsets.ISO_8859_1));
    }
}
