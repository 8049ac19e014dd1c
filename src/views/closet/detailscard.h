#pragma once

#include "views/closet/itemdetail.h"
#include "views/shared/panel.h"

#include <QList>

namespace itemdetailparts {

// The raised card of detail rows, a hairline above every row but the first.
class DetailsCard : public Panel
{
    Q_OBJECT
public:
    explicit DetailsCard(QWidget *parent = nullptr);
    void setRows(const QList<itemdetail::Row> &rows);
    QList<itemdetail::Row> rows() const { return m_rows; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<itemdetail::Row> m_rows;
};

} // namespace itemdetailparts
