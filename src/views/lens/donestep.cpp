/*
 * Builds the last step: a centred tile, the title "<name> is ready" and a note, with "Try it now"
 * and "Back to lenses" in a footer. Both buttons emit finishRequested, with true or false. sync()
 * copies the name, tone and icon from the shared state into the tile, the title and the tint of
 * "Try it now". It has to be called once those are set, because the constructor leaves the title
 * empty.
 */
#include "views/lens/donestep.h"

#include "views/lens/wizardpage.h"
#include "views/shared/glassbutton.h"
#include "views/shared/lensglyphtile.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/tonecolours.h"

#include <QVBoxLayout>

namespace {
constexpr int doneGap = Theme::Space::l;
constexpr qreal doneTextWidth = 300;
} // namespace

using namespace wizardpage;

DoneStep::DoneStep(LensWizardState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("lensWizardDone"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addStretch(1);
    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(pageInset, pageInset, pageInset, pageInset);
    middle->setSpacing(doneGap);
    m_tile = new LensGlyphTile(78, Theme::Radius::large, 34, this);
    m_tile->setObjectName(QStringLiteral("lensWizardDoneTile"));
    middle->addWidget(m_tile, 0, Qt::AlignHCenter);
    m_title = text(QString(), titleFont(Theme::Text::title, 0), Theme::text(), this);
    m_title->setObjectName(QStringLiteral("lensWizardDoneTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    // A long name wraps to at most three lines.
    m_title->setMaximumLines(3);
    middle->addWidget(m_title);
    auto *note =
        text(QStringLiteral("It is saved under Your lenses. You can run it any time, or delete it from its "
                            "page."),
             Theme::font(Theme::Text::callout), Theme::textMuted(), this);
    note->setAlignment(Qt::AlignHCenter);
    note->setMaximumTextWidth(doneTextWidth);
    middle->addWidget(note);
    outer->addLayout(middle);
    outer->addStretch(1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("lensWizardDoneFooter"));
    auto *footer = new QVBoxLayout(bar);
    footer->setContentsMargins(footerAcross, footerUpDown, footerAcross, footerUpDown);
    footer->setSpacing(footerGap);
    m_tryIt =
        wideButton(QStringLiteral("Try it now"), QStringLiteral("sparkles"), tone::mark(Tone::Sage), bar);
    m_tryIt->setObjectName(QStringLiteral("lensWizardTryIt"));
    // true asks for the new lens's page to be opened as the sheet closes, while "Back to lenses"
    // passes false and only closes.
    connect(m_tryIt, &QAbstractButton::clicked, this, [this] { Q_EMIT finishRequested(true); });
    auto *back = wideButton(QStringLiteral("Back to lenses"), QString(), std::nullopt, bar);
    back->setObjectName(QStringLiteral("lensWizardBackToLenses"));
    connect(back, &QAbstractButton::clicked, this, [this] { Q_EMIT finishRequested(false); });
    footer->addWidget(m_tryIt);
    footer->addWidget(back);
    outer->addWidget(bar);
}

void DoneStep::sync()
{
    m_tile->setLook(m_state.tone, m_state.icon);
    // With the name "Office edit", the title reads "Office edit is ready".
    m_title->setText(m_state.name + QStringLiteral(" is ready"));
    m_tryIt->setTint(tone::mark(m_state.tone));
}
