#pragma once

#include <QWidget>
#include <optional>

// The label above a form field, in spaced capitals, with an optional
// monospaced hint at the trailing edge sharing its baseline.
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;
    QFont hintFont() const;

    QString m_text;
    std::optional<QString> m_hint;
};
