#include "tests/common/testsupport.h"

#include "core/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace vvtest {

TempProgramFolder::TempProgramFolder()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
    vv::setProgramFolder(dir_.path());
}

TempProgramFolder::~TempProgramFolder() { vv::setProgramFolder({}); }

QString TempProgramFolder::file(const QString &relative) const
{
    const QString p = QDir(dir_.path()).filePath(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    return p;
}

void TempProgramFolder::write(const QString &relative, const QByteArray &bytes) const
{
    QFile f(file(relative));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray TempProgramFolder::read(const QString &relative) const
{
    QFile f(QDir(dir_.path()).filePath(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString dataPath(const QString &relative)
{
#ifdef VV_TEST_DATA
    return QDir(QStringLiteral(VV_TEST_DATA)).filePath(relative);
#else
    return relative;
#endif
}

} // namespace vvtest
