// The chart of one seven-point group: both images' values against frequency,
// drawn with QPainter (axes with their ranges, a line and marks per image,
// a legend). The value axis is labelled at whole numbers only.
#pragma once

#include "workbench/compareModel.h"

#include <QWidget>

class TCurveChart final : public QWidget {
    Q_OBJECT
public:
    explicit TCurveChart(QWidget* parent = nullptr);

    void setCurves(const groupCurves& curves, const QString& labelA, const QString& labelB);
    void clear();
    // The horizontal axis: its caption and the decimals of its numbers
    // ("Frequency (MHz)" and 3 unless set).
    void setAxis(const QString& caption, int decimals);
    // What an empty chart says ("No seven-point group to draw" unless set).
    void setEmptyText(const QString& text);
    // The chart drawn into an image of the given size (for saving as PNG).
    QImage render(QSize size) const;

    QSize sizeHint() const override { return {520, 300}; }
    // The values the value axis labels (whole numbers), first and last its ends.
    std::vector<int> valueTicks() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void draw(QPainter& painter, QRect area) const;

    groupCurves curves;
    QString labelA;
    QString labelB;
    QString axisCaption = QStringLiteral("Frequency (MHz)");
    int axisDecimals = 3;
    QString emptyText = QStringLiteral("No seven-point group to draw");
};
