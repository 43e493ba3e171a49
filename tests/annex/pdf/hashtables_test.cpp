/*
 * Tests three lookup tables: THashTable keyed by 32-bit integers, TStringTable keyed by byte texts
 * through its own HashText, and THashObj mapping texts to PDF object pointers. Values are integers
 * cast to pointers by valor(); they are never dereferenced, so each table is checked only for
 * storing and returning what it was given. The cases cover boundary keys, growth and refused
 * capacities, iteration over an empty or full table, colliding hashes, and a text added twice.
 */
#include "annex/pdf/hashtables.h"

#include <gtest/gtest.h>

using namespace vv::pdf;

namespace {
// Turns a number into a distinct pointer value that the tables only store and compare.
void *valor(intptr_t v) { return reinterpret_cast<void *>(v); }
} // namespace

TEST(THashTableTest, AcceptsTheExtremeKeysAndRefusesTheMarkers)
{
    THashTable t;
    t.Insert(0, valor(1));
    // Both 0 and INT32_MAX are accepted as keys, while -1 and -2 are refused below.
    t.Insert(2147483647, valor(2));
    EXPECT_EQ(t.Get(0), valor(1));
    EXPECT_EQ(t.Get(2147483647), valor(2));
    for (int32_t k : {-1, -2}) {
        try {
            t.Insert(k, valor(3));
            FAIL() << "key " << k << " accepted";
        } catch (const EHashTableError &e) {
            EXPECT_EQ(e.text(), "Keys must be positive");
        }
    }
    // A refused insertion adds nothing, so the count stays at the two keys accepted.
    EXPECT_EQ(t.count(), 2);
}

TEST(THashTableTest, GrowsOnTheTwoHundredFifthItemKeepingEveryEarlierOne)
{
    THashTable t;
    // Multiplying by 7919 spreads the keys apart; 204 items still fit in 256 slots, and the 205th
    // doubles the capacity to 512.
    for (int i = 0; i < 204; ++i)
        t.Insert(i * 7919, valor(i + 1));
    EXPECT_EQ(t.capacity(), 256);
    t.Insert(204 * 7919, valor(205));
    EXPECT_EQ(t.capacity(), 512);
    for (int i = 0; i <= 204; ++i)
        ASSERT_EQ(t.Get(i * 7919), valor(i + 1)) << i;
}

TEST(THashTableTest, RefusesACapacityThatCannotHoldItsItemsAndStaysUsable)
{
    THashTable t;
    for (int i = 0; i < 100; ++i)
        t.Insert(i, valor(i + 1));
    // With 100 items held, capacities of 100 and 125 are refused, as is 67108864.
    for (int n : {100, 125, 67108864}) {
        try {
            t.SetCapacity(n);
            FAIL() << n;
        } catch (const EHashTableError &e) {
            EXPECT_EQ(e.text(), "Invalid capacity");
        }
    }
    // A refused SetCapacity leaves the table at its old capacity and with its items in place.
    EXPECT_EQ(t.capacity(), 256);
    EXPECT_EQ(t.Get(99), valor(100));
}

TEST(THashTableTest, IteratesNothingWhenEmptyAndEveryItemOnceOtherwise)
{
    THashTable t;
    EXPECT_EQ(t.First(), nullptr);
    // On an empty table both First and Next return null, even when Next is called without a First.
    EXPECT_EQ(t.Next(), nullptr);
    for (int i = 1; i <= 300; ++i)
        t.Insert(i, valor(i));
    intptr_t suma = 0;
    int n = 0;
    // First starts the walk and Next continues it; 300 values summing to 300*301/2 = 45150 show
    // each value came back exactly once.
    for (void *v = t.First(); v; v = t.Next()) {
        suma += reinterpret_cast<intptr_t>(v);
        ++n;
    }
    EXPECT_EQ(n, 300);
    EXPECT_EQ(suma, 300 * 301 / 2);
}

TEST(TStringTableTest, FindsTwoTextsWithTheSameHashEachByItsOwnText)
{
    // 97 * 131 + 98 == 96 * 131 + 229
    const QByteArray uno("ab");
    const QByteArray otro("`\xE5");
    // Asserted first, so the lookups below only mean something when both texts really share one
    // hash.
    ASSERT_EQ(TStringTable::HashText(uno), TStringTable::HashText(otro));
    TStringTable t;
    t.Add(uno, valor(1));
    t.Add(otro, valor(2));
    EXPECT_EQ(t.Value(uno), valor(1));
    EXPECT_EQ(t.Value(otro), valor(2));
    // A text never added returns null.
    EXPECT_EQ(t.Value("zz"), nullptr);
}

TEST(TStringTableTest, KeepsBothNodesWhenTheSameTextIsAddedTwice)
{
    TStringTable t;
    t.Add("clau", valor(1));
    // Add does not replace an existing entry: both nodes are counted, and Value returns one of the
    // two without a fixed choice.
    t.Add("clau", valor(2));
    EXPECT_EQ(t.count(), 2);
    void *v = t.Value("clau");
    EXPECT_TRUE(v == valor(1) || v == valor(2));
}

TEST(TStringTableTest, HashesAsTheStoredIndexesExpect)
{
    EXPECT_EQ(TStringTable::HashText(""), 0);
    // The hash multiplies by 131 and adds each byte: "A" is 65, and "AB" is 65*131+66 = 8581.
    EXPECT_EQ(TStringTable::HashText("A"), 65);
    EXPECT_EQ(TStringTable::HashText("AB"), 65 * 131 + 66);
    // Wrapping arithmetic then the absolute value: never negative except for INT32_MIN.
    EXPECT_GE(TStringTable::HashText(QByteArray(40, '\xFF')), 0);
}

TEST(THashObjTest, ReservesOnlyBeyondTheCurrentCapacity)
{
    THashObj h;
    // Reserving 100 and then putting 1000 entries forces the table to grow past what was reserved.
    h.reservar(100);
    for (int i = 0; i < 1000; ++i)
        h.poner(QByteArray::number(i), reinterpret_cast<TObjetoPDF *>(valor(i + 1)));
    // Reserving less than the current capacity must not shrink or rebuild away any of the 1000
    // entries checked next.
    h.reservar(10);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(h.obtener(QByteArray::number(i)), reinterpret_cast<TObjetoPDF *>(valor(i + 1)));
    EXPECT_EQ(h.obtener("no"), nullptr);
}

// The first object put under a text is the one found, as with the table, however many texts a
// file puts into one slot of it.
TEST(THashObjTest, FindsTheFirstObjectPutUnderAText)
{
    THashObj h;
    h.poner("camp", reinterpret_cast<TObjetoPDF *>(valor(1)));
    h.poner("camp", reinterpret_cast<TObjetoPDF *>(valor(2)));
    // A second put under the same text does not replace the first object.
    EXPECT_EQ(h.obtener("camp"), reinterpret_cast<TObjetoPDF *>(valor(1)));
}
