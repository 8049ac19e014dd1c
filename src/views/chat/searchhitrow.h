#pragma once

#include "model/searchhit.h"
#include "views/chat/rowbutton.h"

#include <QUrl>

// One hit of a search card: its number, title, host and snippet.
class SearchHitRow : public cardparts::RowButton
{
    Q_OBJECT
public:
    SearchHitRow(const SearchHit &hit, int number, QWidget *parent = nullptr);
    QUrl destination() const { return m_destination; }

private:
    QUrl m_destination;
};
