#pragma once

#include "views/shared/sheet.h"
#include "views/shared/theme.h"

class TWButton;

// The one way to ask before something that cannot be undone: a title, a
// body, "Keep it" (the default: Return and Escape take it) and the
// destructive button in the theme's danger colour, both drawn as the
// application's buttons. Title and body are plain text.
//
// A page asks through its host, so the question sits over the dimmed page
// like any sheet:
//
//     auto *alert = new ThemedAlert(QStringLiteral("Remove “Linen shirt”?"),
//                                   QStringLiteral("The piece is deleted."), QStringLiteral("Remove"));
//     alert->setObjectName(QStringLiteral("removeAlert"));
//     connect(alert, &ThemedAlert::confirmed, this, &MyPage::remove);
//     host.openSheet(alert);
//
// Over a sheet that is already up, give it the sheet as parent and call
// open(): it shows as its own window-modal dialog. A widget test finds the
// alert by its object name and clicks keepButton() or confirmButton()
// (object names "alertKeep" and "alertConfirm" unless set otherwise).
class ThemedAlert : public Sheet
{
    Q_OBJECT
public:
    static constexpr int alertWidth = 400;
    static constexpr Theme::TextStyle titleStyle = Theme::Text::headline;
    static constexpr Theme::TextStyle bodyStyle = Theme::Text::body;
    static constexpr qreal buttonPoints = Theme::Text::body.points;

    ThemedAlert(const QString &title, const QString &body, const QString &destructiveLabel,
                QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString body() const { return m_body; }
    TWButton *keepButton() const { return m_keep; }
    TWButton *confirmButton() const { return m_confirm; }

    QSize sizeHint() const override;
    // The safe answer holds the focus, so Return keeps the piece.
    QWidget *openingControl() const override;
    // Return on anything but the destructive button (which presses itself)
    // keeps.
    void defaultAction() override { reject(); }

Q_SIGNALS:
    // The destructive button was clicked; the alert closes right after.
    void confirmed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_body;
    TWButton *m_keep = nullptr;
    TWButton *m_confirm = nullptr;
};
