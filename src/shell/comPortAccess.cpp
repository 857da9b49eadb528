#include "shell/comPortAccess.h"

#include "foundation/radioWorker.h"
#include "link/LinkErrors.h"
#include "link/Win32CommunicationPort.h"
#include "link/cominit.h"

bool testOpenComPort(int port) {
    // On the radio thread, as every use of the line.
    return radioWorker::call([port] {
        try {
            Win32CommunicationPort test(port, 9600, 0, 8, 0, 0);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    });
}

void resetRadioIgnoringFailures() {
    radioWorker::run([] {
        try {
            cominit connection;
            connection.protocol().resetRadio();
        } catch (const std::exception&) {
            // Nothing can be done about a radio that is gone at shut-down.
        }
    });
}
