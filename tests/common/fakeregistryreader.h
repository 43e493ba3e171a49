#pragma once
// A registry with literal keys for tests, installed for its lifetime.
#include "core/registry.h"

namespace vvtest {

class FakeRegistryReader : public vv::MemoryRegistry {
public:
    FakeRegistryReader() : m_previous(vv::setRegistryReader(this)) {}
    ~FakeRegistryReader() override { vv::setRegistryReader(m_previous); }
    FakeRegistryReader(const FakeRegistryReader &) = delete;
    FakeRegistryReader &operator=(const FakeRegistryReader &) = delete;

private:
    const vv::RegistryReader *m_previous;
};

} // namespace vvtest
