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

private:
    QString text_;
    QString detail_;
    std::string utf8_;
};
