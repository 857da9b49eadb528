// File / "Compare Archives...": two archives, or the radio image in memory
// and one archive, side by side. A table of every difference (identity
// first, then each softpot group and point as the report names it), and a
// chart per seven-point group of both sets of values against frequency. The
// table saves as CSV, the chart as PNG.
#pragma once

#include "foundation/shellServices.h"
#include "model/radioStorage.h"
#include "workbench/compareModel.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TCurveChart;

class TCompareWindow final : public QWidget {
    Q_OBJECT
public:
    // image: the radio image in memory, offered as A while dataPresent says so.
    TCompareWindow(QWidget* parent, const radioStorage& image, const shellServices& services);

    // While the window is open the image may come and go.
    void setImagePresent(bool present);
    // Two images from elsewhere (two events of a radio's history), compared
    // as two archives are.
    void compareImages(const radioStorage& a, const QString& labelA, const radioStorage& b,
                       const QString& labelB);

    QCheckBox* imageBox() const { return useImage; }
    QLineEdit* pathA() const { return fieldA; }
    QLineEdit* pathB() const { return fieldB; }
    QPushButton* browseA() const { return browseButtonA; }
    QPushButton* browseB() const { return browseButtonB; }
    QPushButton* compareButton() const { return compare; }
    QTableWidget* table() const { return differences; }
    QComboBox* groupChooser() const { return groups; }
    TCurveChart* chart() const { return curveChart; }
    QPushButton* saveCsvButton() const { return saveCsv; }
    QPushButton* savePngButton() const { return savePng; }
    QLabel* summary() const { return summaryLine; }

private:
    void browse(QLineEdit* field);
    void runComparison();
    std::optional<radioStorage> load(const QString& path);
    void showComparison(const radioStorage& a, const radioStorage& b);
    void showGroup(int index);
    void saveTable();
    void saveChart();

    const radioStorage& image;
    shellServices ui;
    QCheckBox* useImage = nullptr;
    QLineEdit* fieldA = nullptr;
    QLineEdit* fieldB = nullptr;
    QPushButton* browseButtonA = nullptr;
    QPushButton* browseButtonB = nullptr;
    QPushButton* compare = nullptr;
    QLabel* summaryLine = nullptr;
    QTableWidget* differences = nullptr;
    QComboBox* groups = nullptr;
    TCurveChart* curveChart = nullptr;
    QPushButton* saveCsv = nullptr;
    QPushButton* savePng = nullptr;

    std::vector<compareRow> rows;
    std::vector<groupCurves> curves;
    QString labelA;
    QString labelB;
};
