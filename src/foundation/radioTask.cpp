#include "foundation/radioTask.h"

#include "foundation/radioWorker.h"
#include "foundation/threadHandOff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>

namespace {

int depth = 0;

// Progress steps need no answer: they are posted and the radio thread goes on.
class postedProgress final : public ProgressSink {
public:
    postedProgress(ProgressSink& window, QObject* guard) : target(window), alive(guard) {}
    void setProgress(int percent, const std::string& text) override {
        post([this, percent, text] { target.setProgress(percent, text); });
    }
    void setGauge(int percent) override {
        post([this, percent] { target.setGauge(percent); });
    }

private:
    template <typename F> void post(F f) {
        QPointer<QObject> guard(alive);
        handOff::posting();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, f] {
                handOff::arrived();
                if (guard)
                    f();
            },
            Qt::QueuedConnection);
    }
    ProgressSink& target;
    QObject* alive;
};

} // namespace

radioTask::radioTask(ProgressSink& windowProgress) : window(windowProgress) {
    ++depth;
}

radioTask::~radioTask() {
    --depth;
}

bool radioTask::running() {
    return depth > 0;
}

void radioTask::exchange(const std::function<void(ProgressSink&)>& exchanges) {
    postedProgress progress(window, &guard);
    // Steps posted just before the end reach the window before the command
    // goes on with its own steps (a failed read sets the gauge to 100 itself).
    struct deliverSteps {
        ~deliverSteps() {
            QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        }
    } deliver;
    radioWorker::runWithInput([&] { exchanges(progress); });
}
