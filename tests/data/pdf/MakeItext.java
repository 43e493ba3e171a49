// Writes itext.pdf, a document made by another PDF producer (iText 2, Debian's libitext-java):
// two pages and a text field "camp" whose field and widget are one dictionary.
//   javac -cp /usr/share/java/itext.jar MakeItext.java && java -cp /usr/share/java/itext.jar:. MakeItext
import com.lowagie.text.Document;
import com.lowagie.text.Paragraph;
import com.lowagie.text.Rectangle;
import com.lowagie.text.pdf.PdfWriter;
import com.lowagie.text.pdf.TextField;
import java.io.FileOutputStream;

public class MakeItext {
    public static void main(String[] args) throws Exception {
        Document d = new Document();
        PdfWriter w = PdfWriter.getInstance(d, new FileOutputStream("itext.pdf"));
        d.open();
        d.add(new Paragraph("iText primera"));
        TextField camp = new TextField(w, new Rectangle(100, 600, 300, 630), "camp");
        camp.setText("hola");
        w.addAnnotation(camp.getTextField());
        d.newPage();
        d.add(new Paragraph("iText segona"));
        d.close();
    }
}
