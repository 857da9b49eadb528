/*
 * Checks that each EnhancedSBEP operation sends exactly one request frame and that it is the
 * expected one. Each case runs against a new ScriptedRadio on port 9 that answers every request
 * with an acknowledged reply. A Win32CommunicationPort opened on that port is handed to
 * EnhancedSBEP through setPort. Most expected frames are built with frame(); a few are written
 * byte by byte, so they do not depend on frame() itself. A second test checks that serial numbers
 * are cut to ten characters.
 */
#include "LinkFixture.h"

#include "link/SBEPRequests.h"

#include <functional>

using namespace linktest;

namespace {

// Every operation sends the one request of the catalogue, once.
TEST(EnhancedSBEPCatalogue, EachOperationSendsItsRequestFrame) {
    ScopedLinkTiming timing{LinkTiming{30ms, 40ms}};
    // The output buffer, recorder and value are shared by all cases through the lambdas' captures.
    // Only the frames are checked, never what the operations write into them.
    EnhancedSBEP::ReplyBuffer buf{};
    FakeRecorder recorder;
    std::uint32_t value = 0;
    struct Case {
        const char* name;
        std::function<void(EnhancedSBEP&)> operation;
        Bytes frame;
    };
    // Argument order and width are easiest to get wrong here. writeBBO(1, 2, 3) sends 2, 3, 1.
    // setChannel(0x1234, 2) sends 0, then 0x12 before 0x34. writeSoftpot(7, 2, 0x010203, 3) sends
    // the value as three bytes 1, 2, 3, most significant first. "AB12" is padded with spaces to
    // ten characters.
    const Case cases[] = {
        {"readPowerUpStatus", [&](EnhancedSBEP& s) { s.readPowerUpStatus(buf); }, frame(0x23, {0x05})},
        {"readSerialNumber", [&](EnhancedSBEP& s) { s.readSerialNumber(buf); }, {0xF2, 0x23, 0x01, 0xE9}},
        {"readModelNumber", [&](EnhancedSBEP& s) { s.readModelNumber(buf); }, frame(0x23, {0x00})},
        {"readICVersion", [&](EnhancedSBEP& s) { s.readICVersion(buf); }, frame(0x23, {0x0E})},
        {"readUUID", [&](EnhancedSBEP& s) { s.readUUID(buf); }, frame(0x23, {0x0F})},
        {"readRegionalID", [&](EnhancedSBEP& s) { s.readRegionalID(buf); }, frame(0x23, {0x10})},
        {"readTuneData", [&](EnhancedSBEP& s) { s.readTuneData(buf); }, frame(0x1B, {0x00})},
        {"readTempComp", [&](EnhancedSBEP& s) { s.readTempComp(buf); }, frame(0x20, {0x01, 0x00, 0x00})},
        {"readRSSICalDac", [&](EnhancedSBEP& s) { s.readRSSICalDac(buf); }, frame(0x20, {26, 0x00})},
        {"readRSSICalDac2", [&](EnhancedSBEP& s) { s.readRSSICalDac2(buf); }, frame(0x20, {25, 0x00})},
        {"readRSSI", [&](EnhancedSBEP& s) { s.readRSSI(buf); }, frame(0x20, {0x1A, 0x03, 0x00})},
        {"readBBO", [&](EnhancedSBEP& s) { s.readBBO(buf, 3, 4); }, frame(0x28, {3, 4})},
        {"writeBBO", [&](EnhancedSBEP& s) { s.writeBBO(1, 2, 3); }, frame(0x28, {2, 3, 1})},
        {"writeSerialNumber", [&](EnhancedSBEP& s) { s.writeSerialNumber("AB12"); },
         frame(0x18, {0x00, 'A', 'B', '1', '2', ' ', ' ', ' ', ' ', ' ', ' '})},
        {"keyUp", [&](EnhancedSBEP& s) { s.keyUp(); }, {0xF2, 0x19, 0x01, 0xF3}},
        {"dekey", [&](EnhancedSBEP& s) { s.dekey(); }, {0xF2, 0x19, 0x00, 0xF4}},
        {"resetRadio", [&](EnhancedSBEP& s) { s.resetRadio(); }, {0xF1, 0x10, 0xFE}},
        {"setChannel", [&](EnhancedSBEP& s) { s.setChannel(0x1234, 2); }, frame(0x21, {0x00, 0x12, 0x34})},
        {"setChannelPair",
         [&](EnhancedSBEP& s) { s.setChannelPair(0x1234, 2, 0x5678, 2); },
         {0xF6, 0x21, 0x00, 0x12, 0x34, 0x56, 0x78, 0xD4}},
        {"setTestMode", [&](EnhancedSBEP& s) { s.setTestMode(1, 2, 3); }, frame(0x22, {1, 2, 3})},
        {"writeSoftpot", [&](EnhancedSBEP& s) { s.writeSoftpot(7, 2, 0x010203, 3); },
         frame(0x20, {7, 2, 1, 2, 3})},
        {"writeSoftpotBytes",
         [&](EnhancedSBEP& s) {
             s.writeSoftpotBytes(9, 4, Bytes{1, 2, 3, 4});
         },
         frame(0x20, {9, 4, 1, 2, 3, 4})},
        {"readSoftpotChecked", [&](EnhancedSBEP& s) { s.readSoftpotChecked(7, value, recorder, 11); },
         frame(0x20, {7, 0, 0})},
        {"readSoftpotAllPoints", [&](EnhancedSBEP& s) { s.readSoftpotAllPoints(7, value, recorder, 20); },
         frame(0x20, {7, 3, 0})},
        {"autoTune", [&](EnhancedSBEP& s) { s.autoTune(7, value, recorder, 4); }, frame(0x1F, {7})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRadio radio{9};
        // A reply of the request's own kind that repeats its first payload
        // byte satisfies every request.
        radio.respondAlways([](const Bytes& request) {
            const auto payload = sbep::framePayload(request);
            const Byte first = payload.empty() ? Byte{0} : payload[0];
            switch (sbep::frameOpcode(request)) {
            case 0x20:
            case 0x1F:
                return ackWith(frame(0x8A, {first}));
            case 0x28:
                return ackWith(frame(0x88, {first}));
            case 0x1B:
                return ackWith(frame(0x8B, Bytes(40, 0)));
            default:
                return ackWith(frame(0x81, {first}));
            }
        });
        // Port number 9 matches the ScriptedRadio above.
        Win32CommunicationPort port{9, 9600, 0, 8, 0, 0};
        EnhancedSBEP sbep;
        sbep.setPort(&port);
        c.operation(sbep);
        // Exactly one frame, so an operation that sent a retry or an extra read would fail here.
        EXPECT_EQ(radio.requests(), (std::vector<Bytes>{c.frame}));
    }
}

TEST(EnhancedSBEPCatalogue, SerialNumbersAreCutToTenCharacters) {
    // Thirteen characters are given, and only the first ten may reach the frame.
    const sbep::SBEPWriteSerialNoRequest request("0123456789XYZ");
    const auto payload = sbep::framePayload(request.frame());
    // Payload byte 0 comes before the characters, as in the writeSerialNumber case, so it is
    // skipped.
    EXPECT_EQ(std::string(payload.begin() + 1, payload.end()), "0123456789");
}

} // namespace
