#pragma once
// Open-addressing hash table with integer keys, its text-keyed descendant and the small map
// from text to PDF object that the cross-reference table, the fields, the images and the
// signature slots are indexed with.
#include "core/vverror.h"

#include <QByteArray>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace vv::pdf {

class TObjetoPDF;

class EHashTableError : public VvError {
public:
    using VvError::VvError;
};

// Keys are 0 or greater; -1 marks an empty pair and -2 a deleted one. Equal keys may coexist.
class THashTable {
public:
    THashTable();
    virtual ~THashTable();
    THashTable(const THashTable &) = delete;
    THashTable &operator=(const THashTable &) = delete;

    virtual void *Get(int32_t key);
    virtual void Grow();
    virtual int Slot(int32_t key) const;
    virtual void Clear();
    virtual void *First();
    virtual void *&Insert(int32_t key, void *value);
    virtual void *Next();

    // Refused (EHashTableError, table unchanged) when n cannot hold the items or is too large.
    void SetCapacity(int n);
    int FindSlot(int32_t key) const;

    int count() const { return m_count; }
    int capacity() const { return static_cast<int>(m_pairs.size()); }

protected:
    struct Pair {
        int32_t key;
        void *value;
    };
    std::vector<Pair> m_pairs;
    int m_count = 0;
    int m_cursor = -1;
    double m_multiplier;
    double m_maxLoad;
};

struct TStringTableNode {
    QByteArray key;
    void *value;
};

// Owns its nodes; a node's value is not owned.
class TStringTable : public THashTable {
public:
    TStringTable() = default;
    ~TStringTable() override;

    void Clear() override;
    static int32_t HashText(const QByteArray &text);
    void *&Add(const QByteArray &text, void *value);
    TStringTableNode *Find(const QByteArray &text);
    void *FindNext(int32_t key);
    void *Value(const QByteArray &text);

private:
    void freeNodes();
};

// Text to PDF object; never owns the objects. An ordered map rather than the hash table above:
// its texts come from the user's file, and a file can make every text fall into the same few
// slots, which turns the table's lookups linear and the reading quadratic. Here every lookup
// costs a logarithm whatever the texts; as with the table, the first object put under a text
// is the one found.
class THashObj {
public:
    void poner(const QByteArray &texto, TObjetoPDF *objeto) { m_mapa.emplace(texto, objeto); }
    TObjetoPDF *obtener(const QByteArray &texto) const
    {
        const auto it = m_mapa.find(texto);
        return it == m_mapa.end() ? nullptr : it->second;
    }
    void reservar(int) {}
    int cuenta() const { return static_cast<int>(m_mapa.size()); }

private:
    std::map<QByteArray, TObjetoPDF *> m_mapa;
};

} // namespace vv::pdf
