// The widths of the standard Helvetica faces in Windows-1252 (the PDF's WinAnsiEncoding), read
// from the font metrics iText carries, for placing aligned text without loading iText's fonts.
package zenda.conversores.paginacionpdf;

import java.io.BufferedReader;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.HashMap;
import java.util.Map;

final class Helvetica {
    // The glyph names of WinAnsiEncoding from code 32 on; "" where the code has none.
    private static final String[] NAMES = (
        "space exclam quotedbl numbersign dollar percent ampersand quotesingle parenleft parenright asterisk plus comma "
        + "hyphen period slash zero one two three four five six seven eight nine colon semicolon less equal greater "
        + "question at A B C D E F G H I J K L M N O P Q R S T U V W X Y Z bracketleft backslash bracketright "
        + "asciicircum underscore grave a b c d e f g h i j k l m n o p q r s t u v w x y z braceleft bar braceright "
        + "asciitilde - Euro - quotesinglbase florin quotedblbase ellipsis dagger daggerdbl circumflex perthousand "
        + "Scaron guilsinglleft OE - Zcaron - - quoteleft quoteright quotedblleft quotedblright bullet endash emdash "
        + "tilde trademark scaron guilsinglright oe - zcaron Ydieresis space exclamdown cent sterling currency yen "
        + "brokenbar section dieresis copyright ordfeminine guillemotleft logicalnot hyphen registered macron degree "
        + "plusminus twosuperior threesuperior acute mu paragraph periodcentered cedilla onesuperior ordmasculine "
        + "guillemotright onequarter onehalf threequarters questiondown Agrave Aacute Acircumflex Atilde Adieresis "
        + "Aring AE Ccedilla Egrave Eacute Ecircumflex Edieresis Igrave Iacute Icircumflex Idieresis Eth Ntilde "
        + "Ograve Oacute Ocircumflex Otilde Odieresis multiply Oslash Ugrave Uacute Ucircumflex Udieresis Yacute "
        + "Thorn germandbls agrave aacute acircumflex atilde adieresis aring ae ccedilla egrave eacute ecircumflex "
        + "edieresis igrave iacute icircumflex idieresis eth ntilde ograve oacute ocircumflex otilde odieresis divide "
        + "oslash ugrave uacute ucircumflex udieresis yacute thorn ydieresis").split(" ");

    final String baseFont;
    private final int[] widths = new int[256];

    Helvetica(boolean bold) throws Exception {
        baseFont = bold ? "Helvetica-Bold" : "Helvetica";
        Map<String, Integer> byName = new HashMap<>();
        InputStream in = Helvetica.class.getClassLoader().getResourceAsStream("com/lowagie/text/pdf/fonts/" + baseFont + ".afm");
        if (in == null)
            throw new PdfLigero.Unsupported("no metrics for " + baseFont);
        try (BufferedReader r = new BufferedReader(new InputStreamReader(in, StandardCharsets.ISO_8859_1))) {
            for (String line; (line = r.readLine()) != null && !line.startsWith("EndCharMetrics");) {
                if (!line.startsWith("C "))
                    continue;
                int wx = line.indexOf("WX "), n = line.indexOf("N ");
                if (wx < 0 || n < 0)
                    continue;
                int w = Integer.parseInt(line.substring(wx + 3, line.indexOf(' ', wx + 3)).trim());
                int end = line.indexOf(' ', n + 2);
                byName.put(line.substring(n + 2, end < 0 ? line.length() : end).trim(), w);
            }
        }
        if (NAMES.length != 224)
            throw new IllegalStateException("the encoding table has " + NAMES.length + " names");
        for (int c = 32; c < 256; ++c) {
            Integer w = byName.get(NAMES[c - 32]);
            widths[c] = w == null ? 0 : w;
        }
    }

    // The width in points of `text` (Windows-1252 bytes) at `size`.
    float width(byte[] text, float size) {
        int units = 0;
        for (byte b : text)
            units += widths[b & 0xFF];
        return units * size / 1000f;
    }
}
