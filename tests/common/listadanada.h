#pragma once
// List files of ours damaged as a disk or a copy damages them: empty, cut short, or with a run
// of bytes overwritten in the middle. The cipher's salt and IV are fixed, so that the damage
// deciphers to the same text every run.
#include "core/tcrypto.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <ostream>

namespace vvtest {

enum class Dano { Vacia, Cortada, Alterada };

inline const char *nombreDano(Dano d)
{
    return d == Dano::Vacia ? "Vacia" : d == Dano::Cortada ? "Cortada" : "Alterada";
}

inline void PrintTo(Dano d, std::ostream *os) { *os << nombreDano(d); }

inline QByteArray cifradaDanada(const QByteArray &plano, Dano dano)
{
    const vv::TCrypto crypto([](unsigned char *out, std::size_t n) { std::fill(out, out + n, 0x3C); });
    QByteArray cifrada = crypto.EncriptarStream(plano);
    switch (dano) {
    case Dano::Vacia:
        return {};
    case Dano::Cortada:
        return cifrada.left(cifrada.size() * 3 / 5);
    case Dano::Alterada:
        for (qsizetype i = cifrada.size() / 2; i < cifrada.size() / 2 + 32 && i < cifrada.size(); ++i)
            cifrada[i] = char(0xA5 ^ i);
        return cifrada;
    }
    return cifrada;
}

inline void escribirListaDanada(const QString &ruta, const QByteArray &plano, Dano dano)
{
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(cifradaDanada(plano, dano));
}

// The text of a list the program ships, as it stands in the sources.
inline QByteArray listaEnviada(const char *nombre)
{
    QFile f(QStringLiteral(VV_SOURCE_DIR "/data/bd/Llistats/%1").arg(QLatin1String(nombre)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace vvtest
