#pragma once

#include <QString>
#include <exception>

// A failure of the on-device model while it answers. The three named kinds are
// the ones the user is told about in their own words; everything else is
// Other with a detail for the log.
class OnDeviceGenerationError : public std::exception
{
public:
    enum class Kind { ExceededContextWindowSize, GuardrailViolation, UnsupportedLanguageOrLocale, Other };

    explicit OnDeviceGenerationError(Kind kind, QString detail = {});

    Kind kind() const { return m_kind; }
    QString detail() const { return m_detail; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_detail;
    QByteArray m_utf8;
};
