#pragma once

#include "model/modelsettings.h"
#include "stylist/modelstate.h"
#include "views/shared/theme.h"
#include "views/shell/settingstexts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QVariantAnimation>
#include <QWidget>

class TextBlock;
class TWButton;

// The pieces the settings page is built from. Each paints itself from the
// theme; the selectable ones are checkable buttons whose check state is the
// page's choice (a click only emits clicked()), so assistive technologies
// read the selection as "checked".

// A card of the page: its content on the raised surface.
class SettingsCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal radius = Theme::Radius::card;
    explicit SettingsCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A button that keeps the caller's selection as its check state.
class SelectableCard : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SelectableCard(QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

protected:
    void nextCheckState() override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool m_hover = false;
};

// One choice of appearance: its preview over its symbol and label.
class AppearanceCard : public SelectableCard
{
    Q_OBJECT
public:
    static constexpr qreal previewHeight = 84;
    static constexpr qreal padding = Theme::Space::sPlus;

    explicit AppearanceCard(AppAppearance mode, QWidget *parent = nullptr);
    AppAppearance mode() const { return m_mode; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppAppearance m_mode;
};

// One choice of model backend: a radio mark beside its title and subtitle.
class BackendCard : public SelectableCard
{
    Q_OBJECT
public:
    explicit BackendCard(StylistBackend backend, QWidget *parent = nullptr);
    StylistBackend backend() const { return m_backend; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StylistBackend m_backend;
    settingspage::BackendCardText m_text;
};

// A usual server address in the address help: label, address, and a check
// mark while it is the typed address.
class PresetRow : public SelectableCard
{
    Q_OBJECT
public:
    explicit PresetRow(settingspage::AddressPreset preset, QWidget *parent = nullptr);
    const settingspage::AddressPreset &preset() const { return m_preset; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    settingspage::AddressPreset m_preset;
};

// The status row's indicator: a small turning arc while a check runs, else a
// dot coloured by the state.
class StatusIndicator : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal dot = 9;
    static constexpr qreal spinner = 16;

    explicit StatusIndicator(QWidget *parent = nullptr);
    void setIndicator(settingspage::Indicator indicator);
    settingspage::Indicator indicator() const { return m_indicator; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void syncTurning();
    settingspage::Indicator m_indicator = settingspage::Indicator::Attention;
    QVariantAnimation m_turn;
};

// The model state with its indicator, and the button that checks again.
class StatusRow : public QWidget
{
    Q_OBJECT
public:
    explicit StatusRow(QWidget *parent = nullptr);

    // What the row shows: the state's text and indicator, the button's title
    // for the backend, the button disabled while a page test runs.
    void setStatus(const ModelState &state, bool testing, StylistBackend backend);

    StatusIndicator *indicator() const { return m_indicator; }
    TextBlock *text() const { return m_text; }
    TWButton *button() const { return m_button; }

Q_SIGNALS:
    void buttonClicked();

private:
    StatusIndicator *m_indicator;
    TextBlock *m_text;
    TWButton *m_button;
};
