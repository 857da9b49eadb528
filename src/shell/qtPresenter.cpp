/*
 * Turns the application's toolkit-neutral message and file-dialog requests into Qt message boxes
 * and file dialogs. A message becomes a modal QMessageBox over the parent set through setParent,
 * with its icon and buttons mapped to Qt's, and the button pressed is mapped back to a
 * MessageAnswer. File requests become modal QFileDialogs that start in the request's folder or,
 * when it names none, in the folder startFolder picks, and that list the request's filters
 * followed by all files. The dialog runner just executes the dialog it is given.
 */
#include "shell/qtPresenter.h"

#include "shell/startFolder.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// MessageIcon::None gives NoIcon; so does any value outside the four listed.
QMessageBox::Icon iconOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A value outside the four listed gives a single Ok button.
QMessageBox::StandardButtons buttonsOf(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return QMessageBox::Ok;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// A message shown during a wait cursor gets the ordinary arrow.
class arrowCursor {
public:
    // Only when an override cursor is already set does it push an arrow on top; the destructor
    // pops just that one, so the wait cursor comes back when the box closes.
    arrowCursor() : active(QApplication::overrideCursor() != nullptr) {
        if (active)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~arrowCursor() {
        if (active)
            QApplication::restoreOverrideCursor();
    }

private:
    // Whether the constructor pushed a cursor, so the destructor restores only that.
    bool active;
};

// Maps a preferred answer to its Qt button, for choosing a box's default button.
QMessageBox::StandardButton buttonOf(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Ok:
        return QMessageBox::Ok;
    case MessageAnswer::Cancel:
        return QMessageBox::Cancel;
    case MessageAnswer::Yes:
        return QMessageBox::Yes;
    case MessageAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

int runBox(QWidget* parent, const UserMessage& message, QMessageBox::StandardButtons buttons) {
    arrowCursor arrow;
    QMessageBox box(iconOf(message.icon), QString::fromStdString(message.caption),
                    QString::fromStdString(message.text), buttons, parent);
    // The default answer is used only when its button is among those shown; for example a default
    // of Cancel on a YesNo box leaves Qt's own choice of default.
    if (message.defaultAnswer && buttons.testFlag(buttonOf(*message.defaultAnswer)))
        box.setDefaultButton(buttonOf(*message.defaultAnswer));
    // The result is the StandardButton value pressed, which ask maps back to an answer.
    return box.exec();
}

// An empty directory in the request means the folder startFolder picks: the last archive's folder,
// else documents, else home.
QString folderOf(const fileDialogRequest& r) {
    return QString::fromStdString(r.directory.empty() ? startFolder::forDialogs() : r.directory);
}

// Joins the filters with ";;": a filterName "Archives (*.arc)" and one other "Text (*.txt)" give
// "Archives (*.arc);;Text (*.txt);;All files (*)", with the request's own filter first.
QString filterOf(const fileDialogRequest& r) {
    QString filters = QString::fromStdString(r.filterName) + ";;";
    for (const fileFilter& other : r.otherFilters)
        filters += QString::fromStdString(other.name) + ";;";
    return filters + QObject::tr("All files (*)");
}

} // namespace

// The button that closed the box is ignored.
void qtMessagePresenter::show(const UserMessage& message) {
    runBox(parent, message, QMessageBox::Ok);
}

// Every other result, Cancel included, reads as Cancel.
MessageAnswer qtMessagePresenter::ask(const UserMessage& message, MessageButtons buttons) {
    switch (runBox(parent, message, buttonsOf(buttons))) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return MessageAnswer::Cancel;
    }
}

std::optional<std::string> qtFileDialogs::openFileName(const fileDialogRequest& r) {
    QFileDialog dialog(parent, QString::fromStdString(r.caption), folderOf(r), filterOf(r));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setDefaultSuffix(QString::fromStdString(r.defaultExtension));
    // A cancelled dialog, or one accepted without a selection, gives no name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Only the first selected file is returned; ExistingFile mode lets the user pick one.
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> qtFileDialogs::saveFileName(const fileDialogRequest& r) {
    QFileDialog dialog(parent, QString::fromStdString(r.caption), folderOf(r), filterOf(r));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromStdString(r.defaultExtension));
    // The kind chosen decides the extension of a name typed without one.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &r](const QString& chosen) {
        for (const fileFilter& other : r.otherFilters)
            if (chosen == QString::fromStdString(other.name))
                dialog.setDefaultSuffix(QString::fromStdString(other.extension));
        if (chosen == QString::fromStdString(r.filterName))
            dialog.setDefaultSuffix(QString::fromStdString(r.defaultExtension));
    });
    // A suggested name is put into the dialog's name field.
    if (!r.suggestedName.empty())
        dialog.selectFile(QString::fromStdString(r.suggestedName));
    // QFileDialog asks before it overwrites (the confirmation is on by default).
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

// Returns the dialog's exec result, such as QDialog::Accepted or QDialog::Rejected.
int qtDialogRunner::run(QDialog& dialog) {
    return dialog.exec();
}
