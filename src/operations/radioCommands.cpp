/*
 * Runs the Read Radio and Program All commands. Each opens a commandRun, runs its radio exchanges
 * on a copy of the image, and turns the outcome or exception into messages, application state and
 * a result. Read copies the whole copy back into the image; Program carries back only the support
 * flags that changed. commandRun makes the program directory current when built, and keeps the
 * busy cursor off before every message and when the command ends.
 */
#include "operations/radioCommands.h"

#include "link/LinkErrors.h"
#include "link/ProgramDirectory.h"
#include "operations/currentDirectory.h"
#include "operations/portFailureMessage.h"
#include "operations/radioOperationsMessages.h"
#include "operations/radioProgramAll.h"
#include "operations/radioStatusText.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr std::uint8_t NARROWBANDING_REGION = 1;
constexpr int TUNING_RADIO_TYPES[] = {1, 2};

// Opens the command the same way for both sequences and guarantees the wait
// cursor is off whenever a message is shown or the command is left.
class commandRun {
public:
    // The directory is made current at construction, before Program All asks its question; an
    // empty one leaves the current directory alone.
    commandRun(radioCommandContext& c) : context(c) {
        if (!context.programDirectory.empty())
            makeProgramDirectoryCurrent(context.programDirectory);
    }
    ~commandRun() { busy(false); }

    void openProgress(std::string_view title) {
        if (context.openProgress)
            context.openProgress(title, dataDirectoryFor(context.programDirectory) +
                                            std::string(radioMessages::PROGRESS_PICTURE));
    }
    // setBusy is called only on a change, so repeated busy(false) from show and from the
    // destructor does nothing more. Without a setBusy only the flag is kept.
    void busy(bool on) {
        if (on != isBusy && context.setBusy)
            context.setBusy(on);
        isBusy = on;
    }
    void show(const UserMessage& message) {
        busy(false);
        context.messages.show(message);
    }

private:
    radioCommandContext& context;
    bool isBusy = false;
};

// The exchanges of a command, where the context wants them run.
void runExchanges(radioCommandContext& context, const std::function<void(ProgressSink&)>& exchanges) {
    // A context without runExchanges runs them inline with its own progress sink.
    if (context.runExchanges)
        context.runExchanges(exchanges);
    else
        exchanges(context.progress);
}

// Read Radio's exchanges fill a copy of the image, which then becomes the
// image here, after a failure too (the values read so far stay in the image).
readRadioResult readIntoImage(radioCommandContext& context) {
    radioStorage read = context.storage;
    readRadioResult result;
    try {
        runExchanges(context,
                     [&](ProgressSink& progress) { result = context.operations.readRadio(read, progress); });
    } catch (...) {
        // The copy replaces the image before rethrowing, so values read before the failure stay
        // even though the read ends in the caller's catch.
        context.storage = read;
        throw;
    }
    context.storage = read;
    return result;
}

// What Program All's writes taught about the radio (which requests it
// accepts) goes into the image; nothing else of it changed, and a value a
// screen set in the image meanwhile stays.
void takeSupportChanges(const radioStorage& before, const radioStorage& after, radioStorage& image) {
    for (int flag = FIRST_SUPPORT_FLAG; flag <= LAST_SUPPORT_FLAG; ++flag) {
        // Only flags whose value differs between before and after are touched. Example: a flag set
        // before and still set after keeps whatever the image holds, even if a screen cleared it
        // meanwhile; one that went from clear to set is set.
        if (after.isSupported(flag) == before.isSupported(flag))
            continue;
        if (after.isSupported(flag))
            image.setSupported(flag);
        else
            image.clearSupported(flag);
    }
}

struct programRun {
    bool sameRadio = false;
    std::vector<softpotDifference> notTaken;
};

// Program All's exchanges, on a copy of the image.
programRun programFromCopy(radioCommandContext& context) {
    const radioStorage before = context.storage;
    radioStorage written = before;
    programRun run;
    try {
        runExchanges(context, [&](ProgressSink& progress) {
            {
                // The inner block ends the connection object's lifetime before radioProgramAll
                // runs.
                const std::unique_ptr<radioConnection> connection = context.operations.connector().connect();
                run.sameRadio = radioOperations::verifySerialNo(written, connection->protocol());
            }
            // A different radio programs nothing and leaves notTaken empty.
            if (run.sameRadio) {
                radioProgramAll program(written, context.operations, progress);
                run.notTaken = program.programAll();
            }
        });
    } catch (...) {
        takeSupportChanges(before, written, context.storage);
        throw;
    }
    takeSupportChanges(before, written, context.storage);
    return run;
}

bool acceptedForTuning(int radioType) {
    for (const int type : TUNING_RADIO_TYPES)
        if (radioType == type)
            return true;
    return false;
}

// What a read that went wrong, or found no valid point, leaves behind.
readCommandResult invalidRead(radioCommandContext& context, commandRun& run, readCommandOutcome outcome,
                              const UserMessage& message, int code) {
    // The serial is replaced before radioStatusText reads the image, so the returned text carries
    // it.
    context.storage.setSerialNumber(radioMessages::INVALID_SERIAL);
    context.progress.setGauge(100);
    run.show(message);
    context.state.radioRead = false;
    context.state.archiveLoaded = false;
    return {outcome, code, radioStatusText(context.storage)};
}

} // namespace

readCommandResult readRadioCommand(radioCommandContext& context) {
    commandRun run(context);
    run.openProgress(radioMessages::READ_PROGRESS_TITLE);
    run.busy(true);

    readRadioResult result;
    try {
        result = readIntoImage(context);
    } catch (const PortInUseError& e) {
        // veltra-cli checks the port before it reads: this is the window's.
        return invalidRead(context, run, readCommandOutcome::FAILED,
                           portFailureMessage(e, portAdvice::WINDOW), 0);
    } catch (const RadioNotAnswering&) {
        return invalidRead(context, run, readCommandOutcome::FAILED, radioMessages::READ_FAILED_NO_ANSWER, 0);
    } catch (const CommunicationError&) {
        return invalidRead(context, run, readCommandOutcome::FAILED, radioMessages::READ_FAILED, 0);
    } catch (const CommError&) {
        return invalidRead(context, run, readCommandOutcome::FAILED, radioMessages::READ_FAILED, 0);
    } catch (...) {
        // Exceptions of any other type end the same way as a communication error.
        return invalidRead(context, run, readCommandOutcome::FAILED, radioMessages::READ_FAILED, 0);
    }

    // The regional ID is only known when the radio got past its power-up check.
    if (result.outcome != readRadioOutcome::POWER_UP_FAILURE &&
        context.storage.getRegionalID() == NARROWBANDING_REGION) {
        if (result.outcome == readRadioOutcome::NO_VALID_POINTS)
            context.progress.setGauge(100);
        run.show(radioMessages::NARROWBANDING_WARNING);
    }

    if (result.outcome == readRadioOutcome::NO_VALID_POINTS)
        return invalidRead(context, run, readCommandOutcome::INVALID_POINTS, radioMessages::INVALID_POINTS,
                           result.code);
    run.busy(false);

    if (result.outcome == readRadioOutcome::POWER_UP_FAILURE) {
        run.show(radioMessages::POWER_UP_ERROR);
        if (result.code == radioOperations::POWER_UP_HARDWARE_FAILURE)
            run.show(radioMessages::HARDWARE_FAILURE);
        // A power-up failure leaves radioRead, archiveLoaded and tuningAllowed unchanged and
        // returns no status text; a hardware code adds a second message.
        return {readCommandOutcome::POWER_UP_FAILURE, result.code, std::nullopt};
    }

    // radioRead is set only on this path; invalidRead clears it.
    context.state.radioRead = true;
    run.show(radioMessages::READ_SUCCESS);
    if (!context.storage.modelRecognised())
        run.show(radioMessages::unknownModel(context.storage.getModelNumber()));
    // Only radio types 1 and 2 allow tuning; any other type still counts as read.
    if (acceptedForTuning(context.storage.getRadioType())) {
        context.state.tuningAllowed = true;
    } else {
        run.show(radioMessages::NOT_SUITABLE_FOR_TUNING);
        context.state.tuningAllowed = false;
    }
    return {readCommandOutcome::READ, result.code, radioStatusText(context.storage)};
}

programCommandOutcome programRadioCommand(radioCommandContext& context,
                                          std::vector<softpotDifference>* notTakenOut) {
    commandRun run(context);
    // A cancel returns before the progress window opens and before the busy cursor is set.
    if (context.messages.ask(radioMessages::PROGRAM_QUESTION, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return programCommandOutcome::CANCELLED;
    run.openProgress(radioMessages::PROGRAM_PROGRESS_TITLE);
    run.busy(true);

    programRun program;
    bool linkFailed = false;
    std::optional<UserMessage> portFailure;
    try {
        program = programFromCopy(context);
    } catch (const PortInUseError& e) {
        linkFailed = true;
        portFailure = portFailureMessage(e, portAdvice::WINDOW);
    } catch (const CommunicationError&) {
        linkFailed = true;
    } catch (const CommError&) {
        linkFailed = true;
    } catch (...) {
        linkFailed = true;
    }
    if (linkFailed) {
        context.progress.setGauge(100);
        // A port failure shows its own described message; every other exception shows
        // PROGRAM_ERROR.
        run.show(portFailure.value_or(radioMessages::PROGRAM_ERROR));
        return programCommandOutcome::FAILED;
    }
    if (!program.sameRadio) {
        context.progress.setGauge(100);
        run.show(radioMessages::PROGRAM_SERIAL_MISMATCH);
        return programCommandOutcome::SERIAL_MISMATCH;
    }
    if (!program.notTaken.empty()) {
        // The caller gets the list only when it passed a place for it; the message shows the list
        // either way.
        if (notTakenOut != nullptr)
            *notTakenOut = program.notTaken;
        run.show(radioMessages::programNotTaken(program.notTaken));
        return programCommandOutcome::NOT_TAKEN;
    }
    run.show(radioMessages::PROGRAM_SUCCESS);
    return programCommandOutcome::PROGRAMMED;
}
