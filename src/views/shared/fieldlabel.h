#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <optional>

// The label above a form field, in spaced capitals, with an optional
// monospaced hint at the trailing edge sharing its baseline. Heard as
// static text by its words, and, given the control it labels (setBuddy,
// as with a QLabel), as that control's label: a control heard by its value
// (a picker) finds its label through labelling().
class FieldLabel : public QWidget
{
    Q_OBJECT
public:
    explicit FieldLabel(const QString &text, std::optional<QString> hint = std::nullopt,
                        QWidget *parent = nullptr);

    // As shown: the text in capitals.
    QString text() const { return m_text; }
    std::optional<QString> hint() const { return m_hint; }
    void setHint(std::optional<QString> hint);

    // The control this labels; a sibling, as a QLabel's buddy is.
    QWidget *buddy() const { return m_buddy; }
    void setBuddy(QWidget *control) { m_buddy = control; }
    // The label whose buddy `control` is, among its siblings; or null.
    static FieldLabel *labelling(const QWidget *control);
    // A control's relations `found` for `match`, with its label added where
    // a label is asked for: what a control heard by its value, not its
    // label's words, reports.
    using Relations = QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>;
    static Relations withLabel(const QWidget *control, Relations found, QAccessible::Relation match);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;
    QFont hintFont() const;

    QString m_text;
    std::optional<QString> m_hint;
    QPointer<QWidget> m_buddy;
};
