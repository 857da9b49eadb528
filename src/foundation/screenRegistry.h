// How the main window opens the tuning and utility screens: one entry per
// command number. The entries live in shell/screenEntries.cpp, one line each;
// the shell runs the screen-opening steps around them (the one-screen rule,
// the MDI child with the row's caption, the tuningAllowed check, the destroy
// of a screen that refused to open).
//
// A screen is given its parent, a ScreenContext (the radio image, the
// application state whose openScreenId it sets when it opens and clears when
// it closes, the radioOperations object and the message presenter) and what
// it needs of its command row (screen number, title and caption).
#pragma once

#include "foundation/ScreenContext.h"

#include <functional>
#include <map>

class QWidget;
class screenHost;

// The part of a command row a screen uses. Built from the shell's command
// row (any row type with these members), so the screens need not know the
// command table.
struct screenRow {
    int command = 0;
    int screen = 0;
    const char* title = "";
    const char* caption = "";

    template <class Row>
    screenRow(const Row& row) // NOLINT(google-explicit-constructor): a command row is a screen row
        : command(row.id), screen(row.screen), title(row.title), caption(row.caption) {}
};

struct screenRequest {
    QWidget* parent;
    ScreenContext context;
    screenRow row;
};

// Builds the screen window; the constructor runs the screen's opening
// sequence and stores its number in context.state.openScreenId (or leaves 0
// when it refuses to open).
using screenFactory = std::function<QWidget*(const screenRequest&)>;

// A command with steps of its own (the PA bias screening questions): it runs
// them and opens its windows through screenHost::showScreen.
using commandOpener = std::function<void(screenHost& host, const screenRow& row)>;

class screenRegistry {
public:
    void add(int commandId, screenFactory factory) { factories[commandId] = std::move(factory); }
    void addOpener(int commandId, commandOpener opener) { openers[commandId] = std::move(opener); }

    const screenFactory* factory(int commandId) const {
        const auto it = factories.find(commandId);
        return it == factories.end() ? nullptr : &it->second;
    }
    const commandOpener* opener(int commandId) const {
        const auto it = openers.find(commandId);
        return it == openers.end() ? nullptr : &it->second;
    }
    bool has(int commandId) const { return factory(commandId) || opener(commandId); }

private:
    std::map<int, screenFactory> factories;
    std::map<int, commandOpener> openers;
};

// The entries of the application (shell/screenEntries.cpp).
void registerScreens(screenRegistry& registry);

// Helper for the entries: a screen class with the constructor
// (QWidget* parent, const ScreenContext&, const screenRow&).
template <typename Screen> screenFactory makeScreen() {
    return [](const screenRequest& r) -> QWidget* { return new Screen(r.parent, r.context, r.row); };
}
