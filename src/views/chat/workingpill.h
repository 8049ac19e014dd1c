#pragma once

#include <QStaticText>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

class Eyebrow;
class ThoughtLines;

// What stands under the newest assistant message while its reply is being
// worked out: a glass pill with a turning mark and "Thinking…" or
// "Writing…", and under it, once text streams, the live thought in a raised
// panel.
class WorkingPill : public QWidget
{
    Q_OBJECT
public:
    WorkingPill(const QString &thought, bool reasoning, QWidget *parent = nullptr, qsizetype start = 0);

    // A long thought may come by its end alone, `start` code units into the
    // whole (ChatEngine::liveThoughtStart).
    void setThought(const QString &thought, bool reasoning, qsizetype start = 0);
    QString label() const;
    // The panel's heading, or empty while there is no panel.
    QString panelHeading() const;
    bool hasPanel() const;

    // The label of a pill; the panel's heading. Pure.
    static QString labelFor(const QString &thought, bool reasoning);
    static QString headingFor(bool reasoning);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static QStaticText preparedLabel(const QString &label);
    QRectF pillRect() const;
    QRectF measurePill() const;
    QRect panelRect(int width) const;
    void place();

    QString m_thought;
    bool m_reasoning = false;
    QVariantAnimation m_turn;
    QRectF m_pillRect;
    QStaticText m_labelText;
    QWidget *m_panel = nullptr;
    Eyebrow *m_heading = nullptr;
    ThoughtLines *m_lines = nullptr;
};
