#pragma once

#include "views/closet/pickersegment.h"

#include <QWidget>

// The tags page's segmented choice, "Match all" or "Match any". The choice
// is the page's: a click emits matchChosen() and the page sets it back.
class MatchPicker : public QWidget
{
    Q_OBJECT
public:
    explicit MatchPicker(QWidget *parent = nullptr);

    bool matchAll() const { return m_matchAll; }
    void setMatchAll(bool matchAll);
    PickerSegment *anySegment() const { return m_any; }

Q_SIGNALS:
    void matchChosen(bool matchAll);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_matchAll = true;
    PickerSegment *m_all;
    PickerSegment *m_any;
};
