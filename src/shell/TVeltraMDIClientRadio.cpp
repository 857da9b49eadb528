// Read Radio and Program All: the command runs on the window thread with its
// progress window, wait cursor and messages; its radio exchanges run on the
// radio thread (radioTask), and the window keeps repainting meanwhile.
#include "shell/TVeltraMDIClient.h"

#include "foundation/radioTask.h"
#include "operations/radioCommands.h"
#include "shell/TProgressWindow.h"

#include <QApplication>

namespace {

// The progress window of one command, opened when the command asks for it.
class progressHolder final : public ProgressSink {
public:
    explicit progressHolder(QWidget* parent) : parent(parent) {}
    // The destructor restores the cursor even when the command leaves by an exception.
    ~progressHolder() override { setBusy(false); }

    // A second open replaces, and so closes, the previous progress window.
    void open(std::string_view title, const std::string& picture) {
        window = std::make_unique<TProgressWindow>(
            parent, QString::fromStdString(picture),
            QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
        window->show();
    }
    void setProgress(int percent, const std::string& text) override {
        if (window)
            window->setProgress(percent, text);
    }
    void setGauge(int percent) override {
        if (window)
            window->setGauge(percent);
    }
    // The flag pairs the calls: Qt stacks override cursors, so each set needs exactly one restore.
    void setBusy(bool on) {
        if (on && !cursor) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            cursor = true;
        } else if (!on && cursor) {
            QApplication::restoreOverrideCursor();
            cursor = false;
        }
    }
    void finish() {
        setBusy(false);
        window.reset();
    }

private:
    QWidget* parent;
    std::unique_ptr<TProgressWindow> window;
    bool cursor = false;
};

// The command's window steps here, its exchanges on the radio thread.
radioCommandContext commandContext(radioStorage& image, ApplicationState& state, radioOperations& operations,
                                   MessagePresenter& messages, const std::string& programDirectory,
                                   progressHolder& holder, radioTask& task) {
    // The lambdas hold holder and task by reference, so the context must not outlive them. In
    // readRadio and programAll it lives inside the inner block.
    radioCommandContext context{image, state, operations, messages, holder, programDirectory, {}, {}};
    context.openProgress = [&holder](std::string_view title, const std::string& picture) {
        holder.open(title, picture);
    };
    context.setBusy = [&holder](bool on) { holder.setBusy(on); };
    context.runExchanges = [&task](const std::function<void(ProgressSink&)>& exchanges) {
        task.exchange(exchanges);
    };
    return context;
}

} // namespace

void TVeltraMDIClient::readRadio() {
    if (busy())
        return;
    progressHolder holder(window());
    readCommandResult result;
    {
        radioTask task(holder);
        // It is emitted once the task exists, so busy() is true and the menus and buttons are
        // disabled while the command runs.
        emit commandsChanged();
        radioCommandContext context =
            commandContext(storage, appState, *ops, ui.messages, programDir, holder, task);
        result = readRadioCommand(context);
    }
    holder.finish();
    if (result.statusText)
        showImageStatus(*result.statusText);
    if (result.outcome == readCommandOutcome::READ)
        emit radioReadComplete();
    emit commandsChanged();
}

void TVeltraMDIClient::programAll() {
    if (busy())
        return;
    progressHolder holder(window());
    {
        radioTask task(holder);
        emit commandsChanged();
        radioCommandContext context =
            commandContext(storage, appState, *ops, ui.messages, programDir, holder, task);
        // The list is emptied first, so lastNotTaken never mixes two runs.
        notTaken.clear();
        programOutcome = programRadioCommand(context, &notTaken);
    }
    holder.finish();
    emit programAllComplete();
    emit commandsChanged();
}
