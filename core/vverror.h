#pragma once
// The one exception type of the system. Its text is exactly the text the user is shown;
// context for logs goes into separate fields, never into the text.
#include <QString>
#include <exception>
#include <stdexcept>
#include <string>

class VvError : public std::exception {
public:
    explicit VvError(QString text, QString detail = {})
        : text_(std::move(text)), detail_(std::move(detail)), utf8_(text_.toStdString()) {}
    const QString &text() const noexcept { return text_; }
    const QString &detail() const noexcept { return detail_; }
    const char *what() const noexcept override { return utf8_.c_str(); }

private:
    QString text_;
    QString detail_;
    std::string utf8_;
};

namespace vv {

// A part of the program was called that nothing installed: a wiring fault, shown at once
// instead of silently doing nothing.
class ParteNoInstalada : public std::logic_error {
public:
    explicit ParteNoInstalada(const char *parte)
        : std::logic_error(std::string("Part del programa no instal·lada: ") + parte) {}
};

} // namespace vv
