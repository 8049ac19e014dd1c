#include "views/shared/themedalert.h"

#include "views/shared/plaintext.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/twbutton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int padding = Theme::Space::xl;
// The most lines the title wraps onto.
constexpr int titleLines = 3;
} // namespace

ThemedAlert::ThemedAlert(const QString &title, const QString &body, const QString &destructiveLabel,
                         QWidget *parent)
    : Sheet(parent), m_title(title), m_body(body)
{
    setObjectName(QStringLiteral("themedAlert"));
    setWindowTitle(title);
    setAccessibleName(accessibleText(title));
    setAccessibleDescription(body);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, Theme::Space::lPlus);
    column->setSpacing(Theme::Space::s);

    auto *heading = new TextBlock(title, Theme::font(titleStyle), Theme::text(), this);
    heading->setObjectName(QStringLiteral("alertTitle"));
    // A title that names a piece or a lens is cut on its last line: the
    // question keeps its buttons in sight however long the name.
    heading->setMaximumLines(titleLines);
    column->addWidget(heading);
    auto *text = new TextBlock(body, Theme::font(bodyStyle), Theme::textSecondary(), this);
    text->setObjectName(QStringLiteral("alertBody"));
    // A question without a body goes straight from its title to its buttons.
    text->setVisible(!body.isEmpty());
    column->addWidget(text);
    column->addSpacing(Theme::Space::m);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::Space::s);
    buttons->addStretch(1);
    m_keep = new TWButton(QStringLiteral("Keep it"), TWButtonVariant::Secondary, buttonPoints, false, this);
    m_keep->setObjectName(QStringLiteral("alertKeep"));
    m_keep->setAccessibleName(QStringLiteral("Keep it"));
    connect(m_keep, &QAbstractButton::clicked, this, &QDialog::reject);
    m_confirm = new TWButton(destructiveLabel, TWButtonVariant::Danger, buttonPoints, false, this);
    m_confirm->setObjectName(QStringLiteral("alertConfirm"));
    m_confirm->setAccessibleName(destructiveLabel);
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        Q_EMIT confirmed();
        accept();
    });
    buttons->addWidget(m_keep);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
}

QWidget *ThemedAlert::openingControl() const
{
    return m_keep;
}

QSize ThemedAlert::sizeHint() const
{
    const int height = layout() ? layout()->heightForWidth(alertWidth) : -1;
    return QSize(alertWidth, height > 0 ? height : Sheet::sizeHint().height());
}

void ThemedAlert::paintEvent(QPaintEvent *)
{
    // On its own (over a sheet) the alert is a window and draws its surface;
    // inside the window's sheet layer the layer draws the edge.
    if (!isWindow())
        return;
    QPainter p(this);
    p.fillRect(rect(), Theme::surface().color());
    p.setRenderHint(QPainter::Antialiasing);
    Theme::strokeInside(p, QRectF(rect()), 0, Theme::hairlineStrong());
}
