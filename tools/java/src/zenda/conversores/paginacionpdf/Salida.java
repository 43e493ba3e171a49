// The files the tools write are always made new. Whatever has the name first (a link, a pipe, a
// file an earlier run left) is removed, a link itself and never what it leads to; then the file
// is created where nothing has the name, so a link put there in between makes the write fail
// instead of landing where it leads.
package zenda.conversores.paginacionpdf;

import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;

public final class Salida {
    private Salida() {}

    public static OutputStream nueva(File f) throws IOException {
        Path p = f.toPath();
        Files.deleteIfExists(p);
        return Files.newOutputStream(p, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE, LinkOption.NOFOLLOW_LINKS);
    }
}
