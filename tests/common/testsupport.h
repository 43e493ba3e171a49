#pragma once
// Shared test helpers: readable QString output and a fresh temporary program folder.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << "bytes(" << b.toHex().toStdString() << ")"; }

namespace vvtest {

// A fresh, empty program folder for the lifetime of the object, installed as the program folder.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString &relative) const; // path inside, folders created as needed
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir dir_;
};

// Source of test data files (tests/data/...).
QString dataPath(const QString &relative);

} // namespace vvtest
