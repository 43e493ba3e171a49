#pragma once
// The one exception type of the system. Its text is exactly the text the user is shown;
// context for logs goes into separate fields, never into the text.
#include <QString>
#include <exception>
#include <string>

class VvError : public std::exception {
public:
    explicit VvError(QString text, QString detail = {})
        : text_(std::move(text)), detail_(std::move(detail)), utf8_(text_.toStdString()) {}
    const QString &text() const noexcept { return text_; }
    const QString &detail() const noexcept { return detail_; }
    const char *what() const noexcept override { return utf8_.c_str(); }

    // The cause in Catalan of a failure whose text is the system's (already at the end of the
    // text). A caller that shows a fixed text of its own in place of this one adds it after.
    const QString &causa() const noexcept { return causa_; }
    VvError &conCausa(QString causa)
    {
        causa_ = std::move(causa);
        return *this;
    }

private:
    QString text_;
    QString detail_;
    std::string utf8_;
    QString causa_;
};
