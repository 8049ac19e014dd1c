#pragma once

#include "views/shared/twtextedit.h"

class QMimeData;

// The message box's text: one to six lines, growing downwards. Return and
// Ctrl+Return send, Shift+Return breaks the line; its enter key says Send
// (to an on-screen keyboard, and to keyrule, which then sends once for a
// held Return). A paste that brings photos goes to the page; any other
// paste is text.
class ComposerField : public TWTextEdit
{
    Q_OBJECT
public:
    static constexpr int maxLines = 6;
    explicit ComposerField(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    void submitted();
    void photosPasted(const QMimeData *data);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int linesHeight(int lines) const;
    void fitHeight();
};
