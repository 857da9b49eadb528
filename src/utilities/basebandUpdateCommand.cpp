/*
 * Runs the baseband offset preparation and opens its window. The preparation calls the bbo.cfg
 * module on the radio thread with radio memory that connects only when first read or written, then
 * shows the message the result calls for and returns whether the window may open. The opener runs
 * the preparation once and passes the window a callback that repeats it; a window whose open()
 * fails is deleted instead of shown.
 */
#include "utilities/basebandUpdateCommand.h"

#include "foundation/ScreenTexts.h"
#include "foundation/radioWorker.h"
#include "foundation/screenHost.h"
#include "foundation/screenRegistry.h"
#include "link/LinkErrors.h"
#include "model/radioMemory.h"
#include "operations/bboConfigFileModule.h"
#include "operations/radioConnection.h"
#include "operations/radioOperations.h"
#include "utilities/TBasebandUpdateWindow.h"

#include <memory>

namespace {

// Radio memory behind a connection that is opened on the first read.
class connectOnFirstRead final : public radioMemory {
public:
    // The connection is made on the first read or write and kept until this object is destroyed.
    explicit connectOnFirstRead(radioConnector& c) : connector(c) {}

    void read(std::uint32_t address, std::span<std::uint8_t> dest) override { memory().read(address, dest); }
    void write(std::uint32_t address, std::span<const std::uint8_t> source) override {
        memory().write(address, source);
    }

private:
    // sbep is declared after connection, so it is destroyed first and never outlives the protocol
    // it was built on.
    radioMemory& memory() {
        if (!connection) {
            connection = connector.connect();
            sbep = std::make_unique<sbepRadioMemory>(connection->protocol());
        }
        return *sbep;
    }

    radioConnector& connector;
    std::unique_ptr<radioConnection> connection;
    std::unique_ptr<sbepRadioMemory> sbep;
};

} // namespace

bool prepareBasebandUpdate(bboConfigFileModule& module, const std::string& programDirectory,
                           const ScreenContext& context) {
    // Lives only for this call, so any connection it opened is closed when preparation returns.
    connectOnFirstRead memory(context.operations.connector());
    // The check byte is read from the radio: on the radio thread.
    const bboPrepareResult result =
        radioWorker::call([&] { return module.prepare(programDirectory, context.image, memory); });
    // A PORT_IN_USE result shows its detail text under the PORT_IN_USE caption and icon, or the
    // stock message when the detail is empty; other results show only what messageFor gives, which
    // may be nothing.
    if (result.status == bboPrepareStatus::PORT_IN_USE)
        context.presenter.show(result.detail.empty()
                                   ? screenTexts::PORT_IN_USE
                                   : UserMessage{result.detail, screenTexts::PORT_IN_USE.caption,
                                                 screenTexts::PORT_IN_USE.icon});
    else if (const auto message = bboConfigFileModule::messageFor(result))
        context.presenter.show(*message);
    return result.ok();
}

void openBasebandUpdate(screenHost& client, const screenRow& row) {
    const ScreenContext context = client.screenContext();
    bboConfigFileModule& module = client.bboConfig();
    const std::string directory = client.dataDirectory();
    if (!prepareBasebandUpdate(module, directory, context))
        return;
    // The callback copies the directory and context but holds the module by reference.
    auto* window = new TBasebandUpdateWindow(
        client.screenParent(), context, QString::fromUtf8(row.title),
        [&module, directory, context] { return prepareBasebandUpdate(module, directory, context); });
    if (!window->open()) {
        delete window;
        return;
    }
    client.showScreenWindow(window, QString::fromUtf8(row.caption));
}
