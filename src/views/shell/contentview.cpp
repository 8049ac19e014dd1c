#include "views/shell/contentview.h"

ContentView::ContentView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("contentView"));
}
