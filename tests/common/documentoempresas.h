#pragma once
// A collaborative application document with stored participant companies, written encrypted into
// the program folder, for the budget's chain tests and benchmark. Each company's records agree
// with its rows: `dpc2` holds `filas` rows that add up to its `perstotal` and `ea5`.
// Header-only: only targets that link the form library include it.
#include "common/documentoprueba.h"
#include "core/identidad.h"
#include "core/tcrypto.h"
#include "core/textutil.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace vvtest {

inline QString campoXml(const QString &nombre, const QString &valor)
{
    return QStringLiteral("<campo><nombre>%1</nombre><valor>%2</valor></campo>").arg(nombre, valor);
}

// The stored rows of a grid (cells in column order), closed by the empty row every stored grid
// ends with.
inline QString tablaXml(const QString &id, const QList<QStringList> &filas)
{
    QString xml;
    for (const QStringList &f : filas) {
        xml += QStringLiteral("<fila>");
        for (const QString &c : f)
            xml += QStringLiteral("<columna>%1</columna>").arg(c);
        xml += QStringLiteral("</fila>");
    }
    return QStringLiteral("<tabla><id>%1</id><filas>%2<fila/></filas></tabla>").arg(id, xml);
}

// A company record: `filas` personnel rows of 100,00 (type "R"), totals to match.
inline QString empresaXml(int id, int filas = 10)
{
    QList<QStringList> personal;
    for (int i = 0; i < filas; ++i)
        personal << QStringList{QStringLiteral("Persona %1").arg(i), QStringLiteral("Tècnic"), QStringLiteral("R"),
                                QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("10,00"),
                                QStringLiteral("100,00")};
    const QString total = vv::CentimosATexto(qint64(filas) * 100 * 100);
    QString campos;
    for (const auto &[n, v] :
         {std::pair{"fitxemnif", QStringLiteral("B%1").arg(id, 8, 10, QLatin1Char('0'))},
          {"fitxempnom", QStringLiteral("Empresa %1").arg(id)}, {"validada", QStringLiteral("SÍ")},
          {"fitxempsoltip", QStringLiteral("0")}, {"perstotal", total}, {"coltotal", QStringLiteral("0,00")},
          {"colexttotal", QStringLiteral("0,00")}, {"alttotal", QStringLiteral("0,00")},
          {"gestotal", QStringLiteral("0,00")}, {"indtotal", QStringLiteral("0,00")},
          {"adqtotal", QStringLiteral("0,00")}, {"Imp7", QStringLiteral("0,00")},
          {"Imp8", QStringLiteral("0,00")}, {"ea5", total}})
        campos += campoXml(QString::fromUtf8(n), v);
    return QStringLiteral("<anexo><id>%1</id><datos_anexo><campos>%2</campos><tablas>%3</tablas>"
                          "</datos_anexo></anexo>")
        .arg(QString::number(id), campos, tablaXml(QStringLiteral("dpc2"), personal));
}

// Writes the document `nombre` (and its folder) with the given stored company records.
// `campos`: more of the applicant's stored fields (answers among them).
inline void escribirDocumentoEmpresas(const QString &nombre, const QString &anexos, const QString &campos = {})
{
    const QString datos = QStringLiteral("<campos>%1%2%4</campos><tablas/><anexos>%3</anexos>")
                              .arg(campoXml(QStringLiteral("projtipus"),
                                            QString::fromUtf8("Col·laboratius Empresa + Desenvolupador")),
                                   campoXml(QStringLiteral("solemp"), QStringLiteral("SOL·LICITANT SL")), anexos,
                                   campos);
    escribirDocumentoPrueba(nombre, datos);
}

inline void escribirDocumentoEmpresas(const QString &nombre, int empresas, int filas = 10)
{
    QString anexos;
    for (int i = 1; i <= empresas; ++i)
        anexos += empresaXml(i, filas);
    escribirDocumentoEmpresas(nombre, anexos);
}

} // namespace vvtest
