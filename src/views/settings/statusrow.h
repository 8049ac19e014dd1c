#pragma once

#include "model/modelsettings.h"
#include "stylist/modelstate.h"

#include <QWidget>

class StatusIndicator;
class TWButton;
class TextBlock;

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
