#pragma once

#include <QString>
#include <exception>

// A model's answer that does not read as the result type asked for. It names
// the key (as a path such as "looks[1].pieces[0]") and what was wrong there.
class ResultDecodeError : public std::exception
{
public:
    enum class Kind { KeyNotFound, ValueNotFound, TypeMismatch, DataCorrupted };

    ResultDecodeError(Kind kind, QString path, QString detail);

    Kind kind() const { return m_kind; }
    QString path() const { return m_path; }
    // The full description for the log: kind, path and detail.
    QString fullDescription() const;
    // The short one shown to the user after the client's own sentence.
    QString shortDescription() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_path;
    QString m_detail;
    QByteArray m_utf8;
};
