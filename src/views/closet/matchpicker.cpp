/*
 * Builds the two-segment "Match all" / "Match any" control and keeps its check marks tied to a
 * stored choice rather than to clicks. The constructor lays both segments in one row and wires
 * each click to restore the stored choice, then emit matchChosen with that segment's value. The
 * owner commits a choice through setMatchAll, and paintEvent draws the shared track behind the
 * segments.
 */
#include "views/closet/matchpicker.h"

#include "views/closet/pickersegment.h"
#include "views/shared/segmentpaint.h"
#include "views/shared/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int inset = Theme::Space::xxs;
} // namespace

MatchPicker::MatchPicker(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("matchPicker"));
    setAccessibleName(QStringLiteral("Match"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(0);
    m_all = new PickerSegment(QStringLiteral("Match all"), QString(), this);
    m_all->setObjectName(QStringLiteral("matchAll"));
    m_any = new PickerSegment(QStringLiteral("Match any"), QString(), this);
    m_any->setObjectName(QStringLiteral("matchAny"));
    // Each segment is paired with the value it stands for, so one lambda serves both.
    for (auto [segment, all] : {std::pair{m_all, true}, std::pair{m_any, false}}) {
        connect(segment, &QAbstractButton::clicked, this, [this, all = all] {
            // The check state is the page's choice, not the click's.
            setMatchAll(m_matchAll);
            // Emitting after the reset lets a handler that calls setMatchAll(all) have the final
            // say.
            Q_EMIT matchChosen(all);
        });
        row->addWidget(segment);
    }
    // Syncs the checks with the default, so "Match all" starts checked.
    setMatchAll(m_matchAll);
}

void MatchPicker::setMatchAll(bool matchAll)
{
    m_matchAll = matchAll;
    m_all->setChecked(matchAll);
    m_any->setChecked(!matchAll);
    update();
}

void MatchPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    segmentpaint::paintTrack(p, *this);
}
