// The tools' start ahead of their turn: the program starts a tool with VV_PROGRAMA_PREPARADO in
// its environment while the tool's input is still being written. The tool then loads and runs
// its code once on a small document of its own, in memory, and waits for a line on its
// standard input; only then does it read its arguments' files and work as usual. An input
// closed without that line ends the tool having touched nothing. Without the variable the
// tool works at once, as it always has.
package zenda.conversores.paginacionpdf;

import java.io.IOException;

public final class Preparacion {
    private Preparacion() {}

    public static void esperarTurno(final Runnable calentar) {
        if (System.getenv("VV_PROGRAMA_PREPARADO") == null)
            return;
        // A turn already given: preparing would only take processor time from the work.
        try {
            if (System.in.available() > 0) {
                System.in.read();
                return;
            }
        } catch (IOException e) {
            // an input that cannot be asked is read below
        }
        // The preparation runs beside the wait, so a turn that comes early is never delayed by
        // it; what it has loaded by then is loaded for the real work.
        Thread t = new Thread(new Runnable() {
            public void run() {
                try {
                    calentar.run();
                } catch (Throwable e) {
                    // Preparing only saves time later: whatever fails here is met again, and
                    // reported, by the real work.
                }
            }
        }, "preparacion");
        t.setDaemon(true);
        t.start();
        int c;
        try {
            c = System.in.read();
        } catch (IOException e) {
            c = -1;
        }
        if (c < 0)
            System.exit(0);
    }
}
