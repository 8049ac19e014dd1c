/*
 * Shows the toast controller's text as a capsule at the bottom centre of the parent, following its
 * textChanged signal through follow(). follow() takes the text and alert flag, then drives
 * m_presence towards 1 to show or 0 to hide, animated or at once under reduced motion. Each
 * animation step calls place(), which turns presence into a downward offset, and repaints, where
 * presence becomes opacity. The widget hides itself once presence reaches 0 with no text left on
 * the controller.
 */
#include "views/shell/toastoverlay.h"

#include "views/shared/alertaccessible.h"
#include "views/shared/plaintext.h"
#include "views/shared/theme.h"
#include "views/shell/toastcontroller.h"

#include <QPainter>

namespace {

constexpr int padX = Theme::Space::lPlus;
constexpr int padY = Theme::Space::m;
constexpr int leaveMs = 250;
constexpr qreal travel =
    ToastOverlay::bottomPadding + Theme::Space::s; // from below the edge, past its padding
} // namespace

ToastOverlay::ToastOverlay(ToastController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    alertaccessible::install<ToastOverlay>();
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_presence = v.toReal();
        // Hides only when the controller still has no text, so a toast that came back during the
        // fade stays shown.
        if (m_presence <= 0 && !(m_controller && m_controller->text()))
            hide();
        place();
        update();
    });
    connect(controller, &ToastController::textChanged, this, &ToastOverlay::follow);
}

QSize ToastOverlay::sizeHint() const
{
    const QFontMetrics fm(Theme::font(Theme::Text::body, QFont::DemiBold));
    return QSize(fm.horizontalAdvance(m_text) + 2 * padX + 2, fm.height() + 2 * padY + 2);
}

void ToastOverlay::follow()
{
    // A destroyed controller counts as no text, so the capsule leaves.
    const std::optional<QString> text = m_controller ? m_controller->text() : std::nullopt;
    m_motion.stop();
    if (text) {
        m_text = *text;
        m_alert = m_controller->kind() == ToastKind::Failure;
        setAccessibleName(accessibleText(m_text));
        // A failure reported while the capsule is up shows it anew: the
        // bus tells a screen reader that an alert showed, not that a shown
        // object changed its name.
        if (m_alert && isVisible())
            hide();
        show();
        raise();
        if (m_alert) {
            QAccessibleEvent alert(this, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
        if (Theme::reducedMotion()) {
            m_presence = 1;
        } else {
            const Theme::Motion motion = Theme::motion();
            m_motion.setEasingCurve(motion.curve);
            m_motion.setDuration(motion.durationMs);
            // Starting from the current presence lets a toast that arrives while the last one
            // sinks rise from where it is, not from below the edge.
            m_motion.setStartValue(m_presence);
            m_motion.setEndValue(1.0);
            m_motion.start();
        }
    } else if (Theme::reducedMotion()) {
        m_presence = 0;
        hide();
    } else {
        m_motion.setEasingCurve(QEasingCurve::OutQuad);
        m_motion.setDuration(leaveMs);
        m_motion.setStartValue(m_presence);
        m_motion.setEndValue(0.0);
        m_motion.start();
    }
    place();
    update();
}

void ToastOverlay::place()
{
    if (!parentWidget())
        return;
    const QSize size = sizeHint();
    const QRect area = parentWidget()->rect();
    // Rest position is bottomPadding above the parent's bottom; e.g. a 600-high parent and a
    // 40-high capsule give restY = 560 - bottomPadding, and presence 0.5 adds half of travel below
    // that.
    const int restY = area.bottom() + 1 - bottomPadding - size.height();
    const int y = restY + int((1.0 - m_presence) * travel);
    setGeometry(area.center().x() - size.width() / 2, y, size.width(), size.height());
}

void ToastOverlay::paintEvent(QPaintEvent *)
{
    // Nothing to draw before a first text; after a hide m_text keeps the last text, so the
    // fade-out still draws it.
    if (m_text.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(qBound(0.0, m_presence, 1.0));
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = r.height() / 2;
    // Glass: a translucent surface with a hairline edge and a soft shadow.
    Theme::paintSoftShadow(p, r, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::surface().at(0.92));
    p.drawPath(Theme::roundedRect(r, radius));
    Theme::strokeInside(p, r, radius, Theme::hairlineStrong().color());
    p.setPen(Theme::text().color());
    p.setFont(Theme::font(Theme::Text::body, QFont::DemiBold));
    p.drawText(r, Qt::AlignCenter, m_text);
}
