// The one place where the Java tools write, rename and delete their files. What they write is
// always made new: whatever has the name first (a link, a pipe, a file an earlier run left) is
// removed, a link itself and never what it leads to; then the file is created where nothing has
// the name, so a link put there in between makes the write fail instead of landing where it
// leads.
package zenda.conversores.paginacionpdf;

import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;

public final class Salida {
    private Salida() {}

    public static OutputStream nueva(File f) throws IOException {
        Path p = f.toPath();
        // A folder at the name is not the tool's to remove: the create below refuses it.
        if (!Files.isDirectory(p, LinkOption.NOFOLLOW_LINKS))
            Files.deleteIfExists(p);
        return Files.newOutputStream(p, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE, LinkOption.NOFOLLOW_LINKS);
    }

    // Removes the file or link `f` itself; a name nothing has is no failure, and one that cannot
    // be removed is left to the failure that follows.
    public static void borrar(File f) {
        try {
            Files.deleteIfExists(f.toPath());
        } catch (IOException e) {
            // what stays is met by the next write, which refuses it
        }
    }

    // Gives the finished file `hecho` the name `destino` in one step, replacing what has it (a
    // link there is replaced, never followed); false when it cannot.
    public static boolean ponerEnSuSitio(File hecho, File destino) {
        try {
            Files.move(hecho.toPath(), destino.toPath(), StandardCopyOption.ATOMIC_MOVE);
            return true;
        } catch (IOException e) {
            return false;
        }
    }
}
