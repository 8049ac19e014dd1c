#pragma once

#include "model/tone.h"
#include "views/shared/theme.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QWidget>
#include <optional>

// The small painted pieces the lens wizard's steps are made of. Their
// buttons take Return as well as Space, as the sheet's other buttons do.

// A rounded box behind a group of widgets: a fill, a hairline border, and
// optionally a raised shadow or an accent bar along its leading edge.
class WizardBox : public QWidget
{
    Q_OBJECT
public:
    WizardBox(ThemeColor fill, ThemeColor border, qreal radius, QWidget *parent = nullptr);
    void setRaised(bool raised);
    void setAccentBar(std::optional<ThemeColor> colour);
    void setColours(ThemeColor fill, ThemeColor border);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemeColor m_fill;
    ThemeColor m_border;
    qreal m_radius;
    bool m_raised = false;
    std::optional<ThemeColor> m_bar;
};

// The lens's own tile: its icon in the tone's deep colour on the tone's
// tint, as the lens list will show it.
class LensGlyphTile : public QWidget
{
    Q_OBJECT
public:
    LensGlyphTile(int size, qreal radius, qreal glyphPoints, QWidget *parent = nullptr);
    void setLook(Tone tone, const QString &icon);
    Tone tone() const { return m_tone; }
    QString icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    qreal m_glyphPoints;
    Tone m_tone = Tone::Sage;
    QString m_icon;
};

// The describe step's editor, drawn on the box around it, with its
// placeholder over the top-leading corner while it holds no character.
// Return makes a line break; Ctrl+Return asks for the analysis.
class PromptEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    PromptEditor(const QString &placeholder, QWidget *parent = nullptr);
    QString placeholder() const { return m_placeholder; }
    bool showsPlaceholder() const { return document()->isEmpty(); }

Q_SIGNALS:
    void submitRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void applyTheme();
    QString m_placeholder;
};

// A text button on glass in a capsule: the describe step's examples.
class ExampleChip : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ExampleChip(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hover = false;
};

// The header of a panel that opens and closes: a symbol, a bold title and a
// chevron pointing up while open, down while closed.
class PanelHeaderButton : public QAbstractButton
{
    Q_OBJECT
public:
    PanelHeaderButton(const QString &symbol, const QString &title, QWidget *parent = nullptr);
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_symbol;
    bool m_open = true;
};

// A round colour swatch for one tone; the chosen one is ringed.
class ToneSwatch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToneSwatch(Tone tone, QWidget *parent = nullptr);
    Tone tone() const { return m_tone; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Tone m_tone;
};

// One icon to choose, in a rounded cell drawn in the chosen tone once chosen.
class IconCell : public QAbstractButton
{
    Q_OBJECT
public:
    explicit IconCell(const QString &symbol, QWidget *parent = nullptr);
    QString symbol() const { return m_symbol; }
    void setTone(Tone tone);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_symbol;
    Tone m_tone = Tone::Sage;
};
