// Context help: which help context belongs to the open screen, and which page
// (and section) of the manual each help context, command and screen opens.
// The manual is HTML built from docs/manual/*.md and installed in
// share/veltra/manual; sections are named by their anchors.
#pragma once

#include <optional>
#include <span>
#include <string>

constexpr int HELP_CONTENTS = 0;
constexpr int HELP_ON_HELP = -1;

// The help context of screen number n (openScreenId), if it has one.
std::optional<int> helpContextForScreen(int screen);

struct helpTarget {
    std::string page;   // file name in the manual directory, e.g. "transmit-power.html"
    std::string anchor; // a section of the page, or empty for its top
    bool operator==(const helpTarget&) const = default;
};

// The page of a help context: the contents, help on help, a screen context
// (40001 and up) or a command number (F1 on a highlighted menu item).
// Nothing for a number the manual does not know.
std::optional<helpTarget> findHelpTarget(int context);
// As findHelpTarget, with the contents for an unknown number.
helpTarget helpTargetFor(int context);
// F1 with screen n open: the page of that screen, else the contents.
helpTarget helpTargetForScreen(int screen);
// The screen numbers F1 knows (for the test that walks them).
std::span<const int> helpScreens();

// The manual's pages in reading order, grouped for the contents of the help window.
struct manualPage {
    const char* file;
    const char* title;
    const char* group;
};
std::span<const manualPage> manualPages();
