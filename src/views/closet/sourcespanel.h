#pragma once

#include <QWidget>

// The panel of the ways photos come in: paper with a dashed peach edge.
class SourcesPanel : public QWidget
{
public:
    explicit SourcesPanel(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
