#pragma once
// An open file or folder of the system, owned by an object: closed when the object goes, on
// every path out, never by hand.
#include <utility>

namespace vv {

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other) {
            cerrar();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { cerrar(); }

    int fd() const { return m_fd; }
    bool valido() const { return m_fd >= 0; }
    // Hands the descriptor over to the caller, who closes it (a QFile that takes it, say).
    int soltar() { return std::exchange(m_fd, -1); }
    // Closes it now; 0, or the error close() reported (a write the file system could not keep).
    int cerrar();

private:
    int m_fd = -1;
};

} // namespace vv
