/*
 * Builds the texts of a decode error from its kind, key path and detail: a full one for the log
 * and a short one for the user. The full text is encoded to UTF-8 once in the constructor, so
 * what() returns a pointer that lives as long as the error. m_utf8 is declared after the members
 * it reads, so those are set by then.
 */
#include "stylist/resultdecodeerror.h"

namespace {
QString kindName(ResultDecodeError::Kind kind)
{
    switch (kind) {
    case ResultDecodeError::Kind::KeyNotFound:
        return QStringLiteral("keyNotFound");
    case ResultDecodeError::Kind::ValueNotFound:
        return QStringLiteral("valueNotFound");
    case ResultDecodeError::Kind::TypeMismatch:
        return QStringLiteral("typeMismatch");
    case ResultDecodeError::Kind::DataCorrupted:
        break;
    }
    return QStringLiteral("dataCorrupted");
}
} // namespace

ResultDecodeError::ResultDecodeError(Kind kind, QString path, QString detail)
    : m_kind(kind), m_path(std::move(path)), m_detail(std::move(detail)), m_utf8(fullDescription().toUtf8())
{}

QString ResultDecodeError::fullDescription() const
{
    // For example, KeyNotFound at path looks[1] with detail x reads: keyNotFound at "looks[1]": x.
    const QString where =
        m_path.isEmpty() ? QStringLiteral("the top level") : QLatin1Char('"') + m_path + QLatin1Char('"');
    return kindName(m_kind) + QStringLiteral(" at ") + where + QStringLiteral(": ") + m_detail;
}

QString ResultDecodeError::shortDescription() const
{
    if (m_path.isEmpty())
        return m_detail;
    return QLatin1Char('"') + m_path + QStringLiteral("\": ") + m_detail;
}
