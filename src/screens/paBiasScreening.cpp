#include "screens/paBiasScreening.h"

#include "foundation/screenHost.h"
#include "model/radioStorage.h"
#include "operations/ApplicationState.h"
#include "operations/UserMessage.h"
#include "screens/paBiasWindows.h"

#include <memory>

namespace {

constexpr int MOBILE_RADIO = 2;

const UserMessage SIX_VOLT_QUESTION{"PCIC SCREENING\n\nSet Supply Voltage to 6V", "WARNING",
                                    MessageIcon::Information};
// Yes declares the amplifier faulty: a stray Enter must not answer it.
const UserMessage CURRENT_QUESTION{"Is Current Drawn of the Radio > 100mA?", "WARNING",
                                   MessageIcon::Information, MessageAnswer::No};
const UserMessage CLEAR_TO_PROCEED{
    "You are clear to proceed for PA Bias Tuning.\nPlease Set Supply Voltage to 7.5V", "NOTE",
    MessageIcon::Information};

template <class Screen>
std::unique_ptr<TPABiasScreen> openScreen(const ScreenContext& context, QWidget* parent) {
    auto screen = std::make_unique<Screen>(context, parent);
    screen->open();
    return screen;
}

std::unique_ptr<TPABiasScreen> openNormal(paBiasLevel level, const ScreenContext& context, QWidget* parent) {
    return level == paBiasLevel::HIGH_POWER ? openScreen<TPABiasHighVoltageWindow>(context, parent)
                                            : openScreen<TPABiasLowVoltageWindow>(context, parent);
}

std::unique_ptr<TPABiasScreen> openDefault(paBiasLevel level, const ScreenContext& context, QWidget* parent) {
    return level == paBiasLevel::HIGH_POWER ? openScreen<TPABiasHighVoltageWindowDefault>(context, parent)
                                            : openScreen<TPABiasLowVoltageWindowDefault>(context, parent);
}

} // namespace

void runPABiasCommand(paBiasLevel level, const ScreenContext& context, QWidget* parent,
                      const paBiasScreeningHost& host) {
    if (level == paBiasLevel::HIGH_POWER && context.image.getRadioType() == MOBILE_RADIO) {
        host.show(openNormal(level, context, parent).release());
        return;
    }
    if (context.presenter.ask(SIX_VOLT_QUESTION, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return;
    // The normal screen's opening sequence puts the radio into its bias test
    // mode at 6 V, where the technician reads the current.
    auto normal = openNormal(level, context, parent);
    if (context.state.openScreenId == 0)
        return; // it refused to open and said why: there is no current to read
    if (context.presenter.ask(CURRENT_QUESTION, MessageButtons::YesNo) == MessageAnswer::Yes) {
        // The normal screen goes first: its closing dekeys and resets the
        // radio and clears openScreenId, which the default screen then takes.
        normal.reset();
        host.show(openDefault(level, context, parent).release());
        host.showHelp(PA_BIAS_DEFAULT_HELP);
        return;
    }
    context.presenter.show(CLEAR_TO_PROCEED);
    host.show(normal.release());
}

namespace {

void openFromClient(paBiasLevel level, screenHost& client) {
    const paBiasScreeningHost host{
        [&client](TPABiasScreen* screen) { client.showScreenWindow(screen, screen->caption()); },
        [&client](int context) { client.showHelp(context); }};
    runPABiasCommand(level, client.screenContext(), client.screenParent(), host);
}

} // namespace

void openPABiasHigh(screenHost& client, const screenRow&) {
    openFromClient(paBiasLevel::HIGH_POWER, client);
}

void openPABiasLow(screenHost& client, const screenRow&) {
    openFromClient(paBiasLevel::LOW_POWER, client);
}
