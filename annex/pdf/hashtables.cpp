/*
 * Implements an integer-keyed open-addressing table with linear probing and multiplicative
 * hashing, and a text-keyed table that stores heap nodes under a hash of their text. Get, Insert,
 * First and Next leave the probe position in m_cursor. FindNext continues from that position, so
 * it must follow the Get it extends with no insertion in between. Capacity doubles before the load
 * reaches 0.8.
 */
#include "annex/pdf/hashtables.h"

#include <cmath>

namespace vv::pdf {

namespace {
constexpr int32_t kEmpty = -1;
constexpr int32_t kDeleted = -2;
constexpr int kMaxCapacity = 0x3FFFFFF;

int roundedLoad(double n, double load) { return static_cast<int>(std::lround(n * load)); }
} // namespace

// The multiplier is the golden ratio's fractional part, about 0.618; SetCapacity(256) builds the
// first pairs from an empty vector.
THashTable::THashTable() : m_multiplier((std::sqrt(5.0) - 1.0) / 2.0), m_maxLoad(0.8)
{
    SetCapacity(256);
}

THashTable::~THashTable() = default;

int THashTable::Slot(int32_t key) const
{
    if (key < 0)
        throw EHashTableError(QStringLiteral("Keys must be positive"));
    // Key 1 at capacity 256: the fraction 0.618 gives slot 158. The last line guards against
    // rounding up to the capacity.
    double product = static_cast<double>(key) * m_multiplier;
    double fraction = product - std::floor(product);
    int slot = static_cast<int>(fraction * capacity());
    return slot < capacity() ? slot : capacity() - 1;
}

int THashTable::FindSlot(int32_t key) const
{
    const int cap = capacity();
    int i = Slot(key);
    for (int examined = 0; examined < cap; ++examined) {
        const int32_t k = m_pairs[i].key;
        if (k == key || k == kEmpty)
            return i;
        // After a full lap with no match and no empty pair, the last examined slot is returned,
        // and Get then reports no value.
        if (examined + 1 < cap)
            i = (i + 1 == cap) ? 0 : i + 1;
    }
    return i;
}

void *THashTable::Get(int32_t key)
{
    m_cursor = FindSlot(key);
    return m_pairs[m_cursor].key == key ? m_pairs[m_cursor].value : nullptr;
}

void THashTable::Grow() { SetCapacity(capacity() * 2); }

void THashTable::Clear()
{
    m_count = 0;
    m_cursor = -1;
    for (Pair &p : m_pairs)
        p.key = kEmpty;
}

void *THashTable::First()
{
    m_cursor = -1;
    return Next();
}

void *THashTable::Next()
{
    const int cap = capacity();
    while (m_cursor < cap) {
        ++m_cursor;
        if (m_cursor < cap && m_pairs[m_cursor].key != kEmpty && m_pairs[m_cursor].key != kDeleted)
            return m_pairs[m_cursor].value;
    }
    return nullptr;
}

void *&THashTable::Insert(int32_t key, void *value)
{
    int home = Slot(key); // refuses a negative key before anything changes
    // Grows first. At capacity 256 the limit is round(204.8) = 205, so the insert made with 204
    // items doubles the table to 512, rehashing it and recomputing the home slot.
    if (m_count + 1 >= roundedLoad(capacity(), m_maxLoad)) {
        Grow();
        home = Slot(key);
    }
    ++m_count;
    const int cap = capacity();
    int i = home;
    // There is no check for an equal key, so duplicates are stored side by side along the probe
    // run.
    while (m_pairs[i].key != kEmpty && m_pairs[i].key != kDeleted)
        i = (i + 1 == cap) ? 0 : i + 1;
    m_pairs[i] = {key, value};
    m_cursor = i;
    return m_pairs[i].value;
}

void THashTable::SetCapacity(int n)
{
    // Reinsertion below cannot trigger another growth, since the count stays under the new limit
    // checked here.
    if (m_count >= roundedLoad(n, m_maxLoad) || n > kMaxCapacity || n <= 0)
        throw EHashTableError(QStringLiteral("Invalid capacity"));
    if (n == capacity())
        return;
    std::vector<Pair> old(static_cast<size_t>(n), Pair{kEmpty, nullptr});
    old.swap(m_pairs);
    const int oldCount = m_count;
    m_count = 0;
    m_cursor = -1;
    // The copy stops once every old item is placed.
    for (size_t i = 0; i < old.size() && m_count < oldCount; ++i)
        if (old[i].key != kEmpty && old[i].key != kDeleted)
            Insert(old[i].key, old[i].value);
}

TStringTable::~TStringTable() { freeNodes(); }

void TStringTable::freeNodes()
{
    // Nodes are deleted before the base Clear empties the keys, which would otherwise hide them
    // from Next.
    for (void *v = First(); v; v = Next())
        delete static_cast<TStringTableNode *>(v);
}

void TStringTable::Clear()
{
    freeNodes();
    THashTable::Clear();
}

int32_t TStringTable::HashText(const QByteArray &text)
{
    uint32_t h = 0;
    for (char c : text)
        h = h * 131u + static_cast<uint8_t>(c);
    // The single value -2147483648 has no positive counterpart and stays negative.
    if (h == 0x80000000u)
        return INT32_MIN;
    const int32_t s = static_cast<int32_t>(h);
    // Otherwise the result is the absolute value of h = h * 131 + byte over 32 bits; for example,
    // "AB" gives 65 * 131 + 66 = 8581.
    return s < 0 ? -s : s;
}

void *&TStringTable::Add(const QByteArray &text, void *value)
{
    const int32_t h = HashText(text);
    // The node is allocated only after Slot has accepted the hash.
    Slot(h); // a refused key leaves no node behind
    auto *node = new TStringTableNode{text, value};
    Insert(h, node);
    // The reference is to the node's value, not to the table's pair.
    return node->value;
}

TStringTableNode *TStringTable::Find(const QByteArray &text)
{
    const int32_t h = HashText(text);
    auto *node = static_cast<TStringTableNode *>(Get(h));
    // Different texts with equal hashes share a key, so the probe run is walked until the text
    // matches.
    while (node && node->key != text)
        node = static_cast<TStringTableNode *>(FindNext(h));
    return node;
}

void *TStringTable::FindNext(int32_t key)
{
    const int cap = capacity();
    if (m_cursor < 0 || m_cursor >= cap)
        return nullptr;
    const int start = m_cursor;
    int i = start;
    for (;;) {
        i = (i + 1 == cap) ? 0 : i + 1;
        m_cursor = i;
        // Stops at an empty pair or after a full lap.
        if (i == start || m_pairs[i].key == kEmpty)
            return nullptr;
        if (m_pairs[i].key == key)
            return m_pairs[i].value;
    }
}

void *TStringTable::Value(const QByteArray &text)
{
    TStringTableNode *node = Find(text);
    return node ? node->value : nullptr;
}

} // namespace vv::pdf
