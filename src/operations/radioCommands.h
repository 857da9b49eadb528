// The Read Radio and Program All commands without any window: they make the
// program directory current, ask and tell through the presenter, count on the
// progress sink, and change the application state as the commands always
// have. The window application calls them from its menu commands and
// veltra-cli calls them from its read and program subcommands.
//
// The radio exchanges of a command are one block in the middle of it: its
// question comes before them and every message after them. The window runs
// that block on its radio thread (runExchanges) while everything else stays on
// the window thread, so the radio thread never waits for the window. The block
// works on its own copy of the image; the command takes the result into the
// image on the caller's thread.
//
// Nothing escapes them: every failure of the radio link (CommunicationError,
// CommError) or any other exception ends in the command's failure message.
#pragma once

#include "model/radioStorage.h"
#include "operations/ApplicationState.h"
#include "operations/UserMessage.h"
#include "operations/radioOperations.h"
#include "operations/softpotComparison.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct radioCommandContext {
    radioStorage& storage;
    ApplicationState& state;
    radioOperations& operations;
    MessagePresenter& messages;
    ProgressSink& progress;
    // The directory of the program; made current first. Empty: left as it is.
    std::string programDirectory;
    // Optional: show the progress window with this title and picture (the
    // program directory + "/title.bmp") at the step the command opens it.
    std::function<void(std::string_view title, const std::string& picture)> openProgress;
    // Optional: the wait cursor on (true) and off (false). Always switched off
    // again before a message is shown and before the command returns.
    std::function<void(bool busy)> setBusy;
    // Optional: runs the command's radio exchanges, which count on the
    // progress sink they are given, and returns when they have run (an
    // exception of theirs raised again). Empty: they run here, on `progress`.
    std::function<void(const std::function<void(ProgressSink& progress)>& exchanges)> runExchanges = {};
};

enum class readCommandOutcome {
    READ,             // success note shown, radioRead set
    FAILED,           // link failure: "Read Radio Failed ...", serial "Invalid"
    INVALID_POINTS,   // "All frequency point data is invalid !!", serial "Invalid"
    POWER_UP_FAILURE, // "Error occured during radio power up!!"
};

struct readCommandResult {
    readCommandOutcome outcome = readCommandOutcome::FAILED;
    int code = 0; // readRadio's result code (0, 2 or the power-up status); 0 after a failure
    // The status bar text after the command; nullopt leaves it as it is.
    std::optional<std::string> statusText;
};

readCommandResult readRadioCommand(radioCommandContext& context);

enum class programCommandOutcome {
    CANCELLED,       // "Program Radio?" answered with Cancel; nothing sent
    PROGRAMMED,      // "Radio successfully programmed!!"
    SERIAL_MISMATCH, // another radio on the cable; nothing written
    FAILED,          // link failure: "Program Radio Error"
    NOT_TAKEN,       // written, but the read-back differs: every difference is named
};

// notTaken, when given, receives the values the read-back found different.
programCommandOutcome programRadioCommand(radioCommandContext& context,
                                          std::vector<softpotDifference>* notTaken = nullptr);
