// What a command opener (PA bias screening, baseband offset update) needs of
// the main window, which implements it: the context every screen gets, a
// place to show its windows, help, and the baseband offset configuration.
#pragma once

#include "foundation/ScreenContext.h"

#include <string>

class QString;
class QWidget;
class bboConfigFileModule;

class screenHost {
public:
    virtual ~screenHost() = default;

    virtual ScreenContext screenContext() = 0;
    // The parent of the windows the opener builds.
    virtual QWidget* screenParent() = 0;
    // The screen-opening steps after construction: the MDI child with the
    // caption, the tuningAllowed check, the destroy of a screen that refused.
    virtual void showScreenWindow(QWidget* screen, const QString& caption) = 0;
    // Opens help at a context.
    virtual void showHelp(int context) = 0;
    virtual bboConfigFileModule& bboConfig() = 0;
    // The pictures and bbo.cfg: beside the program, or share/veltra when installed.
    virtual const std::string& dataDirectory() const = 0;
};
