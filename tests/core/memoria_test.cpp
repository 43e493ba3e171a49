#include "core/memoria.h"

#include <gtest/gtest.h>

using namespace vv;

TEST(MemoriaFisicaTest, ReadsTheTotalFromMeminfo)
{
    const struct {
        const char *texto;
        double kb;
    } casos[] = {
        {"MemFree:  100 kB\nMemTotal:       16303412 kB\nSwapTotal: 5 kB\n", 16303412},
        {"MemTotal: 2048 kB", 2048},
        {"MemTotal: nothing kB\n", 0},
        {"", 0},
    };
    for (const auto &c : casos) {
        setFuenteMemInfo([&c] { return QByteArray(c.texto); });
        EXPECT_EQ(MemoriaFisicaKB(), c.kb) << c.texto;
    }
    setFuenteMemInfo({});
    EXPECT_GT(MemoriaFisicaKB(), 0);
}
