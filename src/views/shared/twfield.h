#pragma once

#include "views/shared/twlineedit.h"

// The compact text field of the settings page: the application's text field
// at 13.5 points, padded 11 across and 8 up and down.
class TWField : public TWLineEdit
{
    Q_OBJECT
public:
    static constexpr Metrics fieldMetrics{13.5, 11, 8};

    explicit TWField(const QString &placeholder, QWidget *parent = nullptr)
        : TWLineEdit(placeholder, fieldMetrics, parent)
    {
        setObjectName(QStringLiteral("twField"));
    }
};
