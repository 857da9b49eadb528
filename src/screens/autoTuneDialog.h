// The "Please Wait" window a screen shows while the radio tunes a softpot by
// itself, and the scope that keeps it up for exactly that long.
#pragma once

#include <QDialog>

#include <memory>

// Modeless and without a close button: the technician can only wait for the
// radio's answer.
class autoTuneDialog : public QDialog {
    Q_OBJECT
public:
    explicit autoTuneDialog(QWidget* parent);
};

// Creates and shows the wait dialog; close() (or the end of the scope, also
// on an exception) destroys it.
class autoTuneWait {
public:
    explicit autoTuneWait(QWidget* parent);
    ~autoTuneWait();
    autoTuneWait(const autoTuneWait&) = delete;
    autoTuneWait& operator=(const autoTuneWait&) = delete;

    void close();
    bool isShown() const { return dialog_ != nullptr; }

private:
    std::unique_ptr<autoTuneDialog> dialog_;
};
