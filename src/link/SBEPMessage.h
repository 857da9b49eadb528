// One SBEP request frame and the exchanges that carry it to the radio: send,
// take the echo, expect the ACK, collect the reply, retry. A message object
// serves one operation; its attempt counter is never reset.
#pragma once

#include "link/CommunicationInterface.h"
#include "link/ExchangeBuffer.h"
#include "link/SBEPFrame.h"
#include "link/SupportRecorder.h"
#include "link/TickTimer.h"

namespace sbep {

// One message is sent at most this often.
constexpr unsigned MAX_ATTEMPTS = 4;

// What a reply must show to be the answer to a request. A slow radio's answer
// to an earlier request can arrive behind this request's echo; taken as this
// request's answer, it would put one request's value in another's place.
struct ReplyRule {
    // The reply opcodes that answer this request; empty: any opcode that no
    // other request's reply uses. "Not supported" (0x86) always passes: the
    // caller decides what it means.
    std::span<const Byte> opcodes = {};
    // Only the opcodes above (strict), or also opcodes no request claims.
    bool strict = false;
    // The first payload byte the reply repeats (selector, softpot type); -1 none.
    int echoedFirst = -1;
    // Payload bytes the caller reads.
    std::size_t minimumPayload = 0;
};

class SBEPMessage {
public:
    SBEPMessage(int opcode, std::span<const Byte> payload);
    SBEPMessage(int opcode, Byte selector);
    virtual ~SBEPMessage() = default;

    std::size_t length() const { return frame_.size(); }
    const Byte* bytes() const { return frame_.data(); }
    std::span<const Byte> frame() const { return frame_; }
    unsigned attempts() const { return attempts_; }
    // The first payload byte (selector, softpot type), behind the opcode and,
    // in the long form, the 16-bit length; 0 when there is none.
    int firstPayloadByte() const;

    // BadReply when `reply` (a whole frame from its header on) cannot be the
    // answer to this request.
    virtual void checkReply(std::span<const Byte> reply) const;

    // Send (short pause), expect an ACK, take an optional reply.
    virtual void exchange(CommunicationInterface& port, ExchangeBuffer& buffer);
    // Send (long pause), expect an ACK, deliver the data reply to `dest`
    // (dest[0] = reply header). A separate "not supported" reply raises
    // UnsupportedMessage; one behind the ACK is left for the caller to see.
    virtual void exchangeData(CommunicationInterface& port, ExchangeBuffer& buffer, ReplyBuffer& dest);
    // Send (long pause), expect an ACK, record in `storage` whether the radio
    // supports the request.
    virtual void exchangeChecked(CommunicationInterface& port, ExchangeBuffer& buffer,
                                 SupportRecorder& storage, int flag);
    // Only the softpot read has an all-points form; here it does nothing.
    virtual void exchangeAllPoints(CommunicationInterface& port, ExchangeBuffer& buffer,
                                   SupportRecorder& storage, int flag);

    // The same with retries: UnsupportedMessage passes at once, any other
    // CommunicationError is retried until the message has been sent
    // MAX_ATTEMPTS times. CommError and other exceptions pass at once.
    void exchangeRetry(CommunicationInterface& port, ExchangeBuffer& buffer);
    void exchangeDataRetry(CommunicationInterface& port, ExchangeBuffer& buffer, ReplyBuffer& dest);
    void exchangeCheckedRetry(CommunicationInterface& port, ExchangeBuffer& buffer, SupportRecorder& storage,
                              int flag);
    void exchangeAllPointsRetry(CommunicationInterface& port, ExchangeBuffer& buffer,
                                SupportRecorder& storage, int flag);

protected:
    virtual ReplyRule replyRule() const { return {}; }

    // A reply that did not come behind the ACK, read on its own.
    virtual void receiveReply(CommunicationInterface& port, ExchangeBuffer& buffer);
    virtual void receiveDataReply(CommunicationInterface& port, ExchangeBuffer& buffer, ReplyBuffer& dest);
    virtual void receiveCheckedReply(CommunicationInterface& port, ExchangeBuffer& buffer,
                                     SupportRecorder& storage, int flag);
    // A reply that came behind the ACK of exchange(). The base takes no data
    // from it but raises UnsupportedMessage for a refusal (0x86 "not
    // supported", or 0x85 "write failed" where the reply rule admits it), as
    // its receiveReply does for a refusal that comes on its own: every
    // request is checked, none is taken as done when the radio refused it.
    virtual void acceptAttachedReply(const ExchangeBuffer& buffer);
    void raiseIfRefused(int replyOpcode) const;

    // Steps shared by the exchanges. begin() clears the buffer and the
    // receive queue, sends and waits for the first echo byte; the returned
    // pause, taken before a failure is passed on, keeps the line quiet for
    // FIRST_ECHO_IDLE character times measured from the send.
    class FailurePause {
    public:
        explicit FailurePause(double characterTime);
        void setIdle(int idle) { idle_ = idle; }
        void take();

    private:
        TickTimer timer_;
        int idle_ = 0;
    };
    enum class Pause { SHORT, LONG };
    FailurePause begin(CommunicationInterface& port, ExchangeBuffer& buffer, Pause pause);
    // Reads the answer; MessageNotAcknowledged unless it is an ACK.
    void expectAck(CommunicationInterface& port, ExchangeBuffer& buffer);

    // An exchange that ended without its reply (it may still come) sets
    // this; the line then counts as owing an answer.
    bool replyMissing_ = false;

private:
    // Runs `attempt` up to MAX_ATTEMPTS times; before each, when the line
    // owes answers, resynchronises it (sbep::resynchronise).
    template <class Attempt> void retry(CommunicationInterface& port, Attempt&& attempt);

    Bytes frame_;
    unsigned attempts_ = 0;
};

} // namespace sbep
