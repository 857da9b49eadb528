// The veltra executable: the window application.
#include "link/veltraVersion.h"
#include "shell/TVeltraApp.h"
#include "shell/TVeltraMainWindow.h"
#include "shell/qtPresenter.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

// Only a lone "--version" argument prints the release and exits; with any other arguments, even
// "--version" among them, the window application starts.
int main(int argc, char** argv) {
    // Before QApplication, which needs a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("veltra %s\n", VELTRA_RELEASE);
        return 0;
    }
    // QApplication takes argc by reference and may strip its own Qt options, so the program's
    // arguments are read afterwards from QApplication::arguments, without the program name.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltra"));
    qtServices ui;
    TVeltraApp app(parseVeltraArguments(QApplication::arguments().mid(1)), ui.services);
    // A nonzero result of start ends the program with that code before any window is shown.
    if (const int failed = app.start())
        return failed;
    // Message boxes and file dialogs get the main window as parent only once it exists.
    ui.setParent(app.mainWindow());
    app.mainWindow()->showMaximized();
    const int status = QApplication::exec();
    // shutDown runs after the event loop returns, while QApplication still exists.
    app.shutDown();
    return status;
}
