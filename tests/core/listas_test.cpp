#include "core/listas.h"

#include "common/testsupport.h"

#include <gtest/gtest.h>

using namespace vv;

namespace {

TEST(ListLinesTest, DropTheHeadingAndTheLastLine)
{
    const struct {
        QByteArray plain;
        QStringList lines;
    } table[] = {
        {"H\r\nA\r\nB\r\nT\r\n", {"A", "B"}},
        {"H\r\nA\r\nB\r\nT", {"A", "B"}},   // no final line break
        {"H\nA\rB\r\nT\r\n", {"A", "B"}},   // bare LF and CR end lines too
        {"H\r\nT\r\n", {}},
        {"", {}},
        {"H\r\n\r\nA\r\nT\r\n", {"", "A"}}, // an empty line in the middle is a line
    };
    for (const auto &row : table)
        EXPECT_EQ(lineasDeLista(row.plain), row.lines) << row.plain.toStdString();
}

TEST(ListLinesTest, DecodesWindows1252)
{
    EXPECT_EQ(lineasDeLista("H\r\n17100\tCor\xe7\xe0\tBaix Empord\xe0\r\nT\r\n"),
              QStringList{QStringLiteral("17100\tCorçà\tBaix Empordà")});
}

TEST(ListLinesTest, AListWithoutTrailerKeepsItsLastLine)
{
    EXPECT_EQ(lineasDeLista("H\r\nA\r\nB", UltimaLinea::Dato), (QStringList{"A", "B"}));
    EXPECT_EQ(lineasDeLista("H\r\nA\r\n", UltimaLinea::Dato), QStringList{"A"});
    EXPECT_EQ(lineasDeLista("H\r\n", UltimaLinea::Dato), QStringList());
}

} // namespace
