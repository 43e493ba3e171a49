#pragma once
// A rich-text view for the help texts: its pages, and the pictures and style sheets they name,
// are read from plain files only and never waited for (abrirFicheroNormal). A named pipe or a
// device among the help files never holds the program.
#include <QByteArray>
#include <QString>
#include <QTextBrowser>

#include <optional>

namespace vv {

// The largest help text, picture or style sheet read: far above any real one.
constexpr qint64 kLimiteAyuda = qint64(16) << 20;

// The bytes of the help file `ruta`; none when nothing is at that name (a help file is optional).
// Anything else that cannot be read throws as readWholeFile: FicheroNoNormal for anything but a
// plain file.
std::optional<QByteArray> leerFicheroAyuda(const QString &ruta);

class VisorTexto : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    // Why the last page asked for by name (setSource, a link) was not shown, as the user was told;
    // empty when it was read or nothing was there.
    const QString &rechazo() const { return m_rechazo; }

protected:
    // A page that cannot be read is told to the user and shown empty; a picture or style sheet
    // is left out without a word, as a missing one is.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QString m_rechazo;
};

} // namespace vv
