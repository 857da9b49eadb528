/*
 * Carries out each radio operation by building one request object from the arguments and running
 * its retrying exchange. The exchange goes over the bound port through the shared exchange buffer
 * buffer_. Reads copy the reply into the caller's ReplyBuffer, and checked softpot operations
 * record the radio's answer in a SupportRecorder flag. buffer_ persists across calls, which lets
 * bulkPointValue read points from the last all-points read without a new exchange. Only operations
 * that go through run can have refusals collected instead of raised.
 */
#include "link/EnhancedSBEP.h"

#include "link/LinkErrors.h"
#include "link/SBEPMemoryRequests.h"
#include "link/SBEPRequests.h"
#include "link/SBEPSoftpotRequests.h"

#include <stdexcept>
#include <string>

using namespace sbep;

// Every operation calls this before building its request, so an unbound protocol fails before
// anything is sent.
CommunicationPort& RadioProtocol::boundPort() const {
    if (port_ == nullptr) {
        throw GeneralCommunicationError("no communication port is bound");
    }
    return *port_;
}

// Refusals of read requests are never caught here. They always reach the caller, whatever
// collectRefusals was given.
template <class Request, class... Args> void EnhancedSBEP::readData(ReplyBuffer& buf, Args&&... args) {
    CommunicationPort& port = boundPort();
    Request request(std::forward<Args>(args)...);
    request.exchangeDataRetry(port, buffer_, buf);
}

// Used for keys, channels, test modes, BBO, serial number and unchecked softpot writes.
template <class Request, class... Args> void EnhancedSBEP::run(Args&&... args) {
    CommunicationPort& port = boundPort();
    Request request(std::forward<Args>(args)...);
    try {
        request.exchangeRetry(port, buffer_);
    } catch (const UnsupportedMessage& refusal) {
        // Without a log the refusal propagates unchanged. With a log, its message is appended and
        // the operation returns as if it had succeeded.
        if (refusals_ == nullptr) {
            throw;
        }
        refusals_->emplace_back(refusal.what());
    }
}

void EnhancedSBEP::readPowerUpStatus(ReplyBuffer& buf) {
    readData<SBEPRadioPowerUpRequest>(buf);
}
void EnhancedSBEP::readTempComp(ReplyBuffer& buf) {
    readData<SBEPTempCompRequest>(buf);
}
void EnhancedSBEP::readRSSICalDac(ReplyBuffer& buf) {
    readData<SBEPReadRSSICalDacRequest>(buf, RSSI_CAL_DAC_ONE_VALUE);
}
void EnhancedSBEP::readRSSICalDac2(ReplyBuffer& buf) {
    readData<SBEPReadRSSICalDacRequest>(buf, RSSI_CAL_DAC_THREE_VALUES);
}
void EnhancedSBEP::readRSSI(ReplyBuffer& buf) {
    readData<SBEPReadRSSIRequest>(buf);
}
void EnhancedSBEP::readBBO(ReplyBuffer& buf, int k, int g) {
    readData<SBEPReadBBORequest>(buf, k, g);
}
void EnhancedSBEP::writeBBO(int a, int b, int c) {
    run<SBEPWriteBBORequest>(a, b, c);
}
void EnhancedSBEP::readTuneData(ReplyBuffer& buf) {
    readData<SBEPReadTuneRequest>(buf);
}
void EnhancedSBEP::readSerialNumber(ReplyBuffer& buf) {
    readData<SBEPRadioSerialNoRequest>(buf);
}
void EnhancedSBEP::readModelNumber(ReplyBuffer& buf) {
    readData<SBEPRadioModelNoRequest>(buf);
}
void EnhancedSBEP::readUUID(ReplyBuffer& buf) {
    readData<SBEPRadioUUIDRequest>(buf);
}
void EnhancedSBEP::readRegionalID(ReplyBuffer& buf) {
    readData<SBEPRadioRegionalIDRequest>(buf);
}
void EnhancedSBEP::readICVersion(ReplyBuffer& buf) {
    readData<SBEPRadioICVersionRequest>(buf);
}
void EnhancedSBEP::writeSerialNumber(std::string_view serialNumber) {
    run<SBEPWriteSerialNoRequest>(serialNumber);
}

void EnhancedSBEP::keyUp() {
    run<SBEPKeyUpRequest>();
}
void EnhancedSBEP::dekey() {
    run<SBEPDekeyRequest>();
}
void EnhancedSBEP::resetRadio() {
    run<SBEPResetRequest>();
}

void EnhancedSBEP::checkTransferLength(int length) const {
    // The limit is the smaller of MAX_MEMORY_TRANSFER and chunkSize_ - 1. With the default chunk
    // size of 64, lengths 1..32 pass. After setChunkSize(20), only 1..19 pass, and a chunk size of
    // 0 or 1 rejects every length.
    if (length < 1 || length > MAX_MEMORY_TRANSFER || length >= chunkSize_) {
        throw std::invalid_argument("memory transfer of " + std::to_string(length) + " bytes (1.." +
                                    std::to_string(MAX_MEMORY_TRANSFER) + " in one request)");
    }
}

void EnhancedSBEP::readMemory(ReplyBuffer& dest, std::uint32_t address, int length) {
    CommunicationPort& port = boundPort();
    // The port is checked before the length, so an unbound port is reported even when the length
    // is also bad.
    checkTransferLength(length);
    SBEPReadRequest request(std::span<Byte>(dest), address, length);
    request.exchangeDataRetry(port, buffer_, dest);
}

void EnhancedSBEP::writeMemory(std::span<const Byte> source, std::uint32_t address) {
    CommunicationPort& port = boundPort();
    checkTransferLength(static_cast<int>(source.size()));
    SBEPWriteRequest write(source, address);
    write.exchangeRetry(port, buffer_);
    // A write the radio confirmed at once needs no polling.
    if (!write.isPending()) {
        return;
    }
    // The radio is still busy with an earlier write: ask with empty writes
    // until its reply no longer refers to this one.
    for (int polls = 0; polls < MAX_PENDING_POLLS; ++polls) {
        // An empty write to address 0 asks again. It is given the original request, which it uses
        // to decide whether the reply still reports that write as pending.
        SBEPWriteRequest poll(std::span<const Byte>{}, 0, &write);
        poll.exchangeRetry(port, buffer_);
        if (!poll.isPending()) {
            return;
        }
    }
    // Reached after MAX_PENDING_POLLS (16) replies that all still showed the write as pending.
    throw BadWrite(address);
}

void EnhancedSBEP::writeSoftpot(int type, int mode, std::uint32_t value, int size) {
    run<SBEPSoftpotWriteRequest>(type, mode, value, size);
}

void EnhancedSBEP::writeSoftpotBytes(int type, int mode, std::span<const Byte> bytes) {
    run<SBEPSoftpotWriteRequest>(type, mode, bytes);
}

void EnhancedSBEP::writeSoftpotChecked(SupportRecorder& storage, int type, int mode, std::uint32_t value,
                                       int size) {
    CommunicationPort& port = boundPort();
    SBEPSoftpotWriteRequest request(type, mode, value, size);
    // Unlike run, this path does not collect refusals. The outcome goes to flag
    // FLAG_RECORD_LAST_WRITE (27), while the byte variant below uses FLAG_RECORD_BULK_WRITE (21).
    request.exchangeCheckedRetry(port, buffer_, storage, FLAG_RECORD_LAST_WRITE);
}

void EnhancedSBEP::writeSoftpotBytesChecked(SupportRecorder& storage, int type, int mode,
                                            std::span<const Byte> bytes) {
    CommunicationPort& port = boundPort();
    SBEPSoftpotWriteRequest request(type, mode, bytes);
    request.exchangeCheckedRetry(port, buffer_, storage, FLAG_RECORD_BULK_WRITE);
}

void EnhancedSBEP::readSoftpotChecked(int type, std::uint32_t& value, SupportRecorder& storage, int flag) {
    CommunicationPort& port = boundPort();
    SBEPSoftpotReadRequest request(type);
    request.exchangeCheckedRetry(port, buffer_, storage, flag);
    // When the reply carries no value, the caller's value is left as it was, so callers should set
    // it beforehand.
    if (request.valueSize() > 0) {
        value = request.value();
    }
}

void EnhancedSBEP::readSoftpotAllPoints(int type, std::uint32_t& value, SupportRecorder& storage, int flag) {
    CommunicationPort& port = boundPort();
    SBEPSoftpotReadRequest request(type, SOFTPOT_READ_ALL);
    // The individual points stay in buffer_ after this returns, and bulkPointValue reads them from
    // there until the next exchange overwrites it.
    request.exchangeAllPointsRetry(port, buffer_, storage, flag);
    if (request.valueSize() > 0) {
        value = request.value();
    }
}

void EnhancedSBEP::autoTune(int type, std::uint32_t& value, SupportRecorder& storage, int flag) {
    CommunicationPort& port = boundPort();
    SBEPAutoTuneRequest request(type);
    request.exchangeCheckedRetry(port, buffer_, storage, flag);
    if (request.valueSize() > 0) {
        value = request.value();
    }
}

void EnhancedSBEP::setChannel(int frequency, int mode) {
    run<SBEPChannelRequest>(frequency, mode);
}

void EnhancedSBEP::setChannelPair(int frequency1, int mode1, int frequency2, int mode2) {
    run<SBEPChannelRequest>(frequency1, mode1, frequency2, mode2);
}

void EnhancedSBEP::setTestMode(int a, int b, int c) {
    run<SBEPTestModeRequest>(a, b, c);
}
