#pragma once
// The clock seam: everything that reads the date or time of day asks the installed clock, so
// tests fix the time.
#include <QDateTime>

namespace vv {

class Reloj {
public:
    virtual ~Reloj();
    // The local date and time.
    virtual QDateTime ahora() const = 0;
};

// The installed clock: the system's unless one was installed.
const Reloj &reloj();
// Installs `r` (not owned); nullptr restores the system's. Answers the previous one.
Reloj *setReloj(Reloj *r);

} // namespace vv
