/*
 * Lays out one row: a StatusIndicator, a TextBlock that takes the spare width, and a secondary
 * button whose clicks are passed on as buttonClicked. setStatus fills all three at once from a
 * ModelState, whether a test is running, and the backend.
 */
#include "views/settings/statusrow.h"

#include "views/settings/settingstexts.h"
#include "views/settings/statusindicator.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/twbutton.h"

#include <QHBoxLayout>

StatusRow::StatusRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statusRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Space::sPlus);
    m_indicator = new StatusIndicator(this);
    row->addWidget(m_indicator, 0, Qt::AlignVCenter);
    m_text =
        new TextBlock(QString(), Theme::font(Theme::Text::callout, QFont::DemiBold), Theme::text(), this);
    m_text->setObjectName(QStringLiteral("statusText"));
    // A long server error is cut after two lines.
    m_text->setMaximumLines(2);
    // A stretch of 1 gives the text all the width the indicator and button leave.
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    row->addSpacing(Theme::Space::s);
    // The Local title is only a starting label; every setStatus replaces it with the title for the
    // current backend.
    m_button = new TWButton(settingspage::statusButtonTitle(StylistBackend::Local),
                            TWButtonVariant::Secondary, 12.5, false, this);
    m_button->setObjectName(QStringLiteral("statusButton"));
    connect(m_button, &QAbstractButton::clicked, this, &StatusRow::buttonClicked);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
}

void StatusRow::setStatus(const ModelState &state, bool testing, StylistBackend backend)
{
    // Progress versus a settled dot is chosen by settingspage::indicator from both the state and
    // the testing flag.
    m_indicator->setIndicator(settingspage::indicator(state, testing));
    // Why the local model cannot be reached is an error line.
    m_text->setAlert(state.kind() == ModelState::Kind::LocalOffline);
    m_text->setText(state.statusText());
    const QString title = settingspage::statusButtonTitle(backend);
    m_button->setLabel(title);
    m_button->setAccessibleName(title);
    // While a test runs the button is disabled, so a second check cannot be asked for before the
    // first ends.
    m_button->setEnabled(!testing);
}
