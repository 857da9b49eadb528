/*
 * Builds the auto-tune wait dialog, sized and placed in dialog units from dialogUnits. Also builds
 * autoTuneWait, which owns the dialog: it shows it on construction and destroys it on close() or
 * on destruction.
 */
#include "screens/autoTuneDialog.h"

#include "foundation/dialogUnits.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

autoTuneDialog::autoTuneDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Please Wait.... Auto Tuning...."));
    setModal(false);
    const dialogUnits du(*this);
    setFixedSize(du.size(240, 40));
    move(du.x(100), du.y(50));
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(du.rect(8, 4, 224, 30));
    auto* text = new QLabel(QStringLiteral("Please wait.... Currently radio is Auto Tuning..."), this);
    text->setGeometry(du.rect(12, 12, 208, 22));
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setWordWrap(true);
}

// User input is excluded from processEvents, so clicks made while the dialog appears are not
// handled now.
autoTuneWait::autoTuneWait(QWidget* parent) : dialog_(std::make_unique<autoTuneDialog>(parent)) {
    dialog_->show();
    // The exchange that follows blocks the window: paint the dialog first.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

autoTuneWait::~autoTuneWait() = default;

void autoTuneWait::close() {
    // After reset, isShown is false. A second close() or the destructor then has nothing left to
    // destroy.
    dialog_.reset();
}
