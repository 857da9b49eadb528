// The readings of the point being tuned against the softpot value tried,
// with the limits as a band, drawn with QPainter.
#pragma once

#include <QWidget>

#include <vector>

class TReadingChart final : public QWidget {
    Q_OBJECT
public:
    explicit TReadingChart(QWidget* parent = nullptr) : QWidget(parent) {}

    // A new point: its title and limits; the readings start empty.
    void startPoint(const QString& title, double minimum, double maximum);
    void addReading(int value, double reading);
    int readingCount() const { return static_cast<int>(readings_.size()); }

    QSize sizeHint() const override { return {360, 220}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct reading {
        int value;
        double reading;
    };
    QString title_;
    double minimum_ = 0;
    double maximum_ = 0;
    std::vector<reading> readings_;
};
