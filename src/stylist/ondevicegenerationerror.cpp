/*
 * Renders an on-device failure into its sentence once, at construction, so what() can return
 * stored bytes.
 */
#include "stylist/ondevicegenerationerror.h"

namespace {
QString describe(OnDeviceGenerationError::Kind kind, const QString &detail)
{
    QString text;
    switch (kind) {
    case OnDeviceGenerationError::Kind::ExceededContextWindowSize:
        text = QStringLiteral("the context window was exceeded");
        break;
    case OnDeviceGenerationError::Kind::GuardrailViolation:
        text = QStringLiteral("the request was stopped by a guardrail");
        break;
    case OnDeviceGenerationError::Kind::UnsupportedLanguageOrLocale:
        text = QStringLiteral("the language or locale is not supported");
        break;
    case OnDeviceGenerationError::Kind::Other:
        text = QStringLiteral("the on-device model failed");
        break;
    }
    // A detail is joined after a colon. Other with "the session is already answering" gives "the
    // on-device model failed: the session is already answering".
    return detail.isEmpty() ? text : text + QStringLiteral(": ") + detail;
}
} // namespace

// m_utf8 can be built from m_kind and m_detail because both are declared, and so initialised,
// before it.
OnDeviceGenerationError::OnDeviceGenerationError(Kind kind, QString detail)
    : m_kind(kind), m_detail(std::move(detail)), m_utf8(describe(m_kind, m_detail).toUtf8())
{}
