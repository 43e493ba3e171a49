#pragma once
// Documents on disk for the panel, import and export tests: real encrypted documents in a fresh
// program folder, a list of open windows and the scripted prompter and dialogs.
#include "common/discople.h"
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/sololectura.h"
#include "common/testsupport.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "shell/documentwindow.h"
#include "core/identidad.h"
#include "core/vverror.h"
#include "shell/copiadocumento.h"
#include "shell/ventanaprueba.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace vvtest {

class ListaVentanas : public vv::shell::DocumentWindowList {
public:
    QList<vv::shell::DocumentWindow *> ventanas() const override
    {
        if (m_alLeer)
            std::exchange(m_alLeer, {})();
        QList<vv::shell::DocumentWindow *> out;
        for (const auto &w : m_ventanas)
            out << w.get();
        return out;
    }
    vv::shell::DocumentWindow *activa() const override { return m_ventanas.empty() ? nullptr : m_ventanas.back().get(); }
    void activar(vv::shell::DocumentWindow *) override {}
    void agregar(vv::shell::DocumentWindow *w) override { m_ventanas.emplace_back(w); }
    void cerrarTodas() { m_ventanas.clear(); }
    // Runs `accion` once, the next time the list is read: as the panel looks for a document's
    // window, right before it holds the document's name.
    void alLeer(std::function<void()> accion) { m_alLeer = std::move(accion); }

private:
    std::vector<std::unique_ptr<vv::shell::DocumentWindow>> m_ventanas;
    mutable std::function<void()> m_alLeer;
};

struct Cabecera {
    Cabecera(QString form = QStringLiteral("DIR19"), QString proy = QStringLiteral("23/07/2019"),
             QString est = {}, QString cod = {})
        : versionform(std::move(form)), versionproy(std::move(proy)), estado(std::move(est)), codigo(std::move(cod)) {}
    QString versionform;
    QString versionproy;
    QString estado;
    QString codigo;
};

// Texts every stored document carries, which must never lie on disk in the clear.
inline const QString kNifMarca = QStringLiteral("B1122334N");
inline const QString kMemoriaMarca = QString::fromUtf8("Línia secreta de la memòria 8802");

class DocumentosTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        vv::shell::setObservadorCopia({});
        EXPECT_EQ(marcasEnClaro({home.path(), temporal.path()}, {kNifMarca, kMemoriaMarca}), QStringList());
    }
    TempTemporaryFolder temporal;
    TempProgramFolder home;
    FakePrompter prompts;
    FakeDialogs dialogs;
    ListaVentanas ventanas;

    // Makes copies and renames fail at `momento`, as a refused rename there would, with `causa`.
    static void fallarEn(vv::shell::PasoCopia momento, const QString &causa)
    {
        vv::shell::setObservadorCopia([momento, causa](vv::shell::PasoCopia paso) {
            if (paso == momento)
                throw VvError(QStringLiteral("rename refused"), causa);
        });
    }
    QString docs() const { return vv::identidad::GetRutaSolicitudes(); }
    QString fichero(const QString &n) const { return vv::identidad::ficheroSolicitud(n); }
    QString carpeta(const QString &n) const { return vv::identidad::carpetaSolicitud(n); }

    // A stored document with that header, a campo holding `marca`, and an attachment folder.
    void crear(const QString &n, const Cabecera &c = {}, const QString &marca = QStringLiteral("x"),
               bool conCarpeta = true) const
    {
        escribir(fichero(n), c, marca);
        if (conCarpeta) {
            QDir().mkpath(carpeta(n));
            write(QDir(carpeta(n)).filePath(QStringLiteral("memoria.pdf")), "pdf " + marca.toUtf8());
        }
    }
    static void escribir(const QString &path, const Cabecera &c, const QString &marca)
    {
        vv::XmlDocument doc = vv::FicheroDatos::newSolicitudDocument(c.versionform, c.versionproy,
                                                                    QStringLiteral("1.0"));
        const auto raiz = vv::FicheroDatos::GetSolicitud(doc);
        raiz.Get_Cabecera().Set_Estado(c.estado);
        raiz.Get_Cabecera().Set_CodigoZEVEZ(c.codigo);
        const auto campo = raiz.Get_Datos().Get_Campos().Add();
        campo.Set_Nombre(QStringLiteral("marca"));
        campo.Set_Valor(marca);
        for (const auto &[n, v] : {std::pair{"solnif", kNifMarca}, std::pair{"dadgmem", kMemoriaMarca}}) {
            const auto c = raiz.Get_Datos().Get_Campos().Add();
            c.Set_Nombre(QLatin1String(n));
            c.Set_Valor(v);
        }
        vv::FicheroDatos::updateHash(raiz);
        QDir().mkpath(QFileInfo(path).absolutePath());
        vv::FicheroDatos::saveEncryptedDocument(doc, path);
    }
    static QString marcaDe(const QString &path)
    {
        vv::XmlDocument doc = vv::FicheroDatos::loadEncryptedDocument(path);
        return vv::FicheroDatos::GetSolicitud(doc).Get_Datos().Get_Campos().Get_Campo(0).Get_Valor();
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Everything under `dir`, hidden entries included, in order: each file as "<name> <digest of
    // its bytes>", a folder as "<name>/", a link as "<name> -> <target>" (not followed).
    static QStringList arbol(const QString &dir)
    {
        QStringList out;
        QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo fi = it.fileInfo();
            const QString nombre = QDir(dir).relativeFilePath(fi.filePath());
            out << (fi.isSymLink() ? nombre + QStringLiteral(" -> ") + fi.symLinkTarget()
                    : fi.isDir()   ? nombre + QLatin1Char('/')
                                   : nombre + QLatin1Char(' ') + resumen(read(fi.filePath())));
        }
        out.sort();
        return out;
    }
    static QString resumen(const QByteArray &bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12));
    }
    // The documents folder on the small disk `disco` (for full-disk tests).
    void documentosEn(const DiscoPle &disco) const
    {
        ASSERT_TRUE(QDir(docs()).removeRecursively());
        ASSERT_TRUE(QFile::link(disco.path(), docs()));
    }
    // A file and a folder next to the documents that nothing may touch.
    void centinelas(const QString &dir) const
    {
        write(QDir(dir).filePath(QStringLiteral("centinela.txt")), "keep");
        write(QDir(dir).filePath(QStringLiteral("Centinela/dins.txt")), "keep");
    }
    static void esperarCentinelas(const QString &dir)
    {
        EXPECT_EQ(read(QDir(dir).filePath(QStringLiteral("centinela.txt"))), QByteArray("keep")) << dir.toStdString();
        EXPECT_EQ(read(QDir(dir).filePath(QStringLiteral("Centinela/dins.txt"))), QByteArray("keep")) << dir.toStdString();
    }
    void abrirVentana(const QString &n)
    {
        auto *w = new vvtest::VentanaPrueba;
        w->AbrirSolicitud(n);
        ventanas.agregar(w);
    }
};

} // namespace vvtest
