// Small windows that inform and take no part in radio communication: Radio
// Information, the About box and the Print Notifcation dialog before a print
// job. The "Please Wait" window of an automatic tuning belongs to the screens
// (screens/autoTuneDialog.h).
#pragma once

#include <QDialog>

class QLineEdit;
class radioStorage;

class TRadioInfoDialog : public QDialog {
    Q_OBJECT
public:
    TRadioInfoDialog(QWidget* parent, const radioStorage& image);
    QString serialText() const;
    QString modelText() const;

private:
    QLineEdit* serial = nullptr;
    QLineEdit* model = nullptr;
};

class TVeltraAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit TVeltraAboutDlg(QWidget* parent);
    static QString versionText(); // "Version R00.01.00"
};

class TVeltraNotifyDlg : public QDialog {
    Q_OBJECT
public:
    explicit TVeltraNotifyDlg(QWidget* parent);
};
