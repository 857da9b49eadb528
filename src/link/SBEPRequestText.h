// Requests in words ("softpot read, type 11 (reference oscillator warp)"),
// for the live trace window, the simulated radio's request log and its state
// dumps: the one table of request and softpot type names.
#pragma once

#include "link/SBEPFrame.h"

#include <span>
#include <string>
#include <string_view>

namespace sbep {

// One line for a complete request frame; a frame too short for what its
// header announces is still named by its opcode.
std::string describeRequest(std::span<const Byte> frame);

// "transmit power" for softpot type 0; empty for a type without a name.
std::string_view softpotTypeName(int type);

} // namespace sbep
