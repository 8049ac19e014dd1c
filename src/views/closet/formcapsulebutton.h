#pragma once

#include "views/shared/theme.h"
#include "views/shared/twabstractbutton.h"

// A small capsule button of the add form: a tag chip (filled, with a cross),
// a tag idea (dashed outline) or a brand suggestion (text only). Given less
// than its text asks for, it shows what fits and ends it with an ellipsis.
class FormCapsuleButton : public TWAbstractButton
{
    Q_OBJECT
public:
    enum class Look { TagChip, Idea, Link };
    static constexpr qreal crossPoints = 9;
    static constexpr qreal dash = 3;
    static constexpr int chipPadX = Theme::Space::m;
    static constexpr int chipPadY = Theme::Space::xsPlus;
    static constexpr int crossGap = Theme::Space::xsPlus;
    static constexpr int ideaPadY = Theme::Space::xxs;

    FormCapsuleButton(const QString &text, Look look, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as painted at the button's width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;
    QMargins padding() const;
    // What the cross and the padding take of the width.
    qreal chrome() const;
    int capsuleHeight() const;
    Look m_look;
    // The text's width, measured up to a cap once per text: a layout asks
    // for the size hints many times while it settles, and a long CJK tag
    // costs a millisecond or more each time it is measured.
    mutable QString m_measured;
    mutable qreal m_textWidth = 0;
};
