#pragma once

#include "views/shared/theme.h"
#include "views/shared/twlineedit.h"

// The compact text field of the settings page: the application's text field
// at the callout size, padded a medium step across and a small one up and
// down.
class TWField : public TWLineEdit
{
    Q_OBJECT
public:
    static constexpr Metrics fieldMetrics{Theme::Text::callout.points, Theme::Space::m, Theme::Space::s};

    explicit TWField(const QString &placeholder, QWidget *parent = nullptr)
        : TWLineEdit(placeholder, fieldMetrics, parent)
    {
        setObjectName(QStringLiteral("twField"));
    }
};
