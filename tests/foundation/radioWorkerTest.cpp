// The radio thread of the window application: jobs run there one at a time
// in the order asked, while the window thread goes on painting and running
// its timers. Jobs here wait for something only the window thread can give
// (a timer, the waiting sign): were the window thread blocked, they would
// wait in vain and the check after the bounded wait fails.
#include "foundation/radioWorker.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "radioWorkerTest";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Set once from any thread; waited for with a bound far beyond any load.
class latch {
public:
    void release() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

class RadioWorker : public ::testing::Test {
protected:
    void SetUp() override { qtApp(); }
    void TearDown() override { radioWorker::setWaitingSign({}); }
};

TEST_F(RadioWorker, RunsTheJobOnItsOwnThreadWhileTheWindowRunsItsTimers) {
    latch timerRan;
    QTimer::singleShot(0, [&] { timerRan.release(); });
    std::thread::id jobThread;
    bool released = false;
    bool sawRadioThread = false;
    radioWorker::run([&] {
        jobThread = std::this_thread::get_id();
        sawRadioThread = radioWorker::onRadioThread();
        released = timerRan.wait();
    });
    EXPECT_TRUE(released);
    EXPECT_TRUE(sawRadioThread);
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_FALSE(radioWorker::waiting());
}

TEST_F(RadioWorker, GivesTheResultAndRaisesTheJobsExceptionHere) {
    EXPECT_EQ(radioWorker::call([] { return 42; }), 42);
    EXPECT_THROW(radioWorker::run([] { throw std::runtime_error("line"); }), std::runtime_error);
    // The thread goes on after a failed job.
    EXPECT_EQ(radioWorker::call([] { return std::string("next"); }), "next");
}

TEST_F(RadioWorker, RunsJobsOneAtATimeInTheOrderAsked) {
    // While the first job runs, a timer of the window asks for a second one:
    // it runs after the first, on the same thread.
    latch firstMayEnd;
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    QTimer::singleShot(0, [&] {
        firstMayEnd.release();
        radioWorker::run([&] {
            order.push_back("second");
            threads.push_back(std::this_thread::get_id());
        });
    });
    radioWorker::run([&] {
        EXPECT_TRUE(firstMayEnd.wait());
        order.push_back("first");
        threads.push_back(std::this_thread::get_id());
    });
    ASSERT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(threads[0], threads[1]);
}

TEST_F(RadioWorker, AJobThatAsksAgainRunsTheStepAtOnce) {
    std::vector<int> steps;
    radioWorker::run([&] {
        steps.push_back(1);
        radioWorker::run([&] { steps.push_back(2); });
        steps.push_back(3);
    });
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
}

TEST_F(RadioWorker, ALongJobShowsTheWaitingSignUntilItEnds) {
    latch signShown;
    std::vector<bool> signs;
    bool cursorWhileWaiting = false;
    radioWorker::setWaitingSign([&](bool waiting) {
        signs.push_back(waiting);
        if (waiting) {
            cursorWhileWaiting = QGuiApplication::overrideCursor() != nullptr &&
                                 QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            signShown.release();
        }
    });
    bool shown = false;
    radioWorker::run([&] { shown = signShown.wait(); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(signs, (std::vector<bool>{true, false}));
    EXPECT_TRUE(cursorWhileWaiting);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
