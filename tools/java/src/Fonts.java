// The fonts of the converters: Liberation faces (metric twins of Arial, Times New Roman and
// Courier New) from the fonts folder, in Windows-1252, embedded; Helvetica when missing.

import com.lowagie.text.Font;
import com.lowagie.text.pdf.BaseFont;
import java.awt.Color;
import java.io.File;
import java.util.HashMap;
import java.util.Map;

public class Fonts {
    private final String folder;
    // Shared by the converter's threads: a face is read once, the other threads wait for it
    // rather than read it again beside it.
    private static final Map<String, BaseFont> cache = new HashMap<>();

    public Fonts(String folder) {
        this.folder = folder == null ? "" : folder;
    }

    public BaseFont base(String family, boolean bold, boolean italic) {
        synchronized (cache) {
            return baseLocked(family, bold, italic);
        }
    }

    private BaseFont baseLocked(String family, boolean bold, boolean italic) {
        String f = family == null ? "" : family.toLowerCase().replace("'", "").replace("\"", "").trim();
        String face = f.contains("courier") || f.contains("mono") ? "Mono"
            : f.contains("times") || f.contains("serif") && !f.contains("sans") ? "Serif" : "Sans";
        String style = bold && italic ? "BoldItalic" : bold ? "Bold" : italic ? "Italic" : "Regular";
        String key = face + style;
        BaseFont bf = cache.get(folder + "|" + key);
        if (bf != null)
            return bf;
        String[] candidates = {
            folder + "/liberation2/Liberation" + key + ".ttf",
            folder + "/liberation/Liberation" + key + ".ttf",
            "/usr/share/fonts/truetype/liberation2/Liberation" + key + ".ttf",
        };
        for (String c : candidates) {
            if (new File(c).isFile()) {
                try {
                    bf = BaseFont.createFont(c, BaseFont.CP1252, BaseFont.EMBEDDED);
                    break;
                } catch (Exception e) {
                    // try the next one
                }
            }
        }
        if (bf == null) {
            try {
                bf = BaseFont.createFont(bold ? BaseFont.HELVETICA_BOLD : BaseFont.HELVETICA,
                                         BaseFont.CP1252, BaseFont.NOT_EMBEDDED);
            } catch (Exception e) {
                throw new RuntimeException(e);
            }
        }
        cache.put(folder + "|" + key, bf);
        return bf;
    }

    public Font font(String family, float size, boolean bold, boolean italic, Color color) {
        Font font = new Font(base(family, bold, italic), size);
        if (color != null)
            font.setColor(color);
        return font;
    }
}
