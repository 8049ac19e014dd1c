#pragma once

#include <QWidget>

// The window's root widget.
class ContentView : public QWidget
{
    Q_OBJECT
public:
    explicit ContentView(QWidget *parent = nullptr);
};
