// The texts of the utility windows, spelled exactly as the technician has
// always seen them. The connection, communication-error and mismatch texts
// the windows share with the tuning screens are in foundation/ScreenTexts.h;
// those of bbo.cfg in operations/bboConfigFileModule.h.
#pragma once

#include "operations/UserMessage.h"

#include <array>
#include <string>
#include <string_view>

namespace utilityTexts {

// Label of the Program Serial No. button.
inline constexpr std::string_view UPDATE_BUTTON = "Update";

// Program Serial No.
inline constexpr std::string_view NEW_SERIAL_LABEL = "New Radio Serial No : ";
// The text carried by radioChangedError.
inline constexpr std::string_view RADIO_CHANGED_PROMPT = "Radio has been changed!! Read in new radio?";
// Shown when the serial check fails at Update time, after the window has already opened.
inline const UserMessage RADIO_CHANGED_CLOSE{
    "Radio has been changed!! Please close the current screen and read "
    "in new radio. Perform the same operation again.",
    "WARNING", MessageIcon::Information};
// Shown when the field holds fewer than ten characters.
inline const UserMessage SERIAL_LENGTH{"Serial No. must be exactly 10 characters", "Entry Error",
                                       MessageIcon::Exclamation};
// Shown only when the ten characters read back equal those written.
inline const UserMessage SERIAL_PROGRAMMED{"Serial No. has been successfully programmed !!", "NOTE",
                                           MessageIcon::Information};
// Our own: the serial number read back after the write is not the one written.
inline UserMessage serialNotProgrammed(std::string_view kept) {
    // kept is the ten characters read back from the radio.
    return {"The radio did not take the serial number: it reports " + std::string(kept) + ".", "ERROR",
            MessageIcon::Exclamation};
}
// Our own: the radio answered the serial number write with "not supported".
inline UserMessage serialRefused(std::string_view serial) {
    // Shown when the serial write gets an UnsupportedMessage; serial is the ten characters sent.
    return {"The radio refused the serial number " + std::string(serial) + ".", "ERROR",
            MessageIcon::Exclamation};
}

// Temp comp data.
inline constexpr std::string_view TEMP_COMP_READ_LABEL = "Read Temp Comp  :  ";
// Label of the write-mode field; the read-mode label is the line above.
inline constexpr std::string_view TEMP_COMP_WRITE_LABEL = "Temp Comp Write :  ";
// Read-mode button, which closes the window.
inline constexpr std::string_view CLOSE_BUTTON = "Close";
// Write-mode button, which writes the field's bytes.
inline constexpr std::string_view PROGRAM_BUTTON = "Program";
// Shown both when the read fails on the link and when the reply is unsupported or too short.
inline const UserMessage TEMP_COMP_NOT_READ{"Temp Comp data could not be read !!", "ERROR",
                                            MessageIcon::Exclamation};
// Shown when the field length differs from DIGITS; nothing is sent to the radio.
inline const UserMessage TEMP_COMP_LENGTH{"Length of Temp Comp data must be exactly 4 bytes", "NOTE",
                                          MessageIcon::Information};
// Shown only when the bytes read back equal those written.
inline const UserMessage TEMP_COMP_WRITTEN{"Temp Comp data has been written in successfully !!", "NOTE",
                                           MessageIcon::Information};
// Also shown when the exchange throws a link error.
inline const UserMessage TEMP_COMP_NOT_WRITTEN{"Error writing in Temp Comp data !!", "ERROR",
                                               MessageIcon::Exclamation};

// Baseband offset update.
inline constexpr std::string_view BBO_MISMATCH_PROMPT = "Serial No. Mismatch!! Read in new radio?";
// Caption of the channel spacing choice.
inline constexpr std::string_view SPACING_GROUP = "Channel Spacing";
// Three spacing choices, in the order 12.5, 20 and 25 kHz.
inline constexpr std::array<std::string_view, 3> SPACING_BUTTONS = {
    "12.5 kHz Channel Spacing", "20 kHz Channel Spacing", "25 kHz Channel Spacing"};
inline constexpr std::string_view NEW_VALUE_CAPTION = "New value";
inline constexpr std::string_view DEFAULT_VALUE_CAPTION = "Default Value";
inline constexpr std::string_view PORTABLE = "Radio Type = Portable";
inline constexpr std::string_view MOBILE = "Radio Type = Mobile";
// Seven named primary systems, in this order.
inline constexpr std::array<std::string_view, 7> PRIMARY_SYSTEMS = {
    "Primary system = Conventional",    "Primary system = Tessaly",  "Primary system = MPT",
    "Primary system = Tone Signalling", "Primary system = Passport", "Primary system = LTR",
    "Primary system = 5T Prime"};
// The primary system text used beyond the seven named ones.
inline constexpr std::string_view PRIMARY_SYSTEM_OTHERS = "Primary system = Others";
inline const UserMessage BBO_INIT_FAILED{"Unable to initialize baseband offset data", "Error",
                                         MessageIcon::Exclamation};
inline const UserMessage BBO_ENTRY_ERROR{"Data entry error!!", "ERROR", MessageIcon::Exclamation};
// Our own: the radio answered a baseband offset write with "not supported".
inline UserMessage bboRefused(int index, int value) {
    // index is zero-based and shown one-based: bboRefused(2, -5) reads "baseband offset 3 (value
    // -5)".
    return {"The radio refused baseband offset " + std::to_string(index + 1) + " (value " +
                std::to_string(value) + "). The radio image keeps the offsets it held.",
            "ERROR", MessageIcon::Exclamation};
}
inline const UserMessage BBO_UPDATE_ANYWAY{"An error occured, update anyway?", "Note",
                                           MessageIcon::Exclamation};
// Differs from the codeplug text that follows only in the capital B of "Baseband".
inline const UserMessage BBO_UPDATED_REQUESTS{"Baseband Offset parameters updated successfully", "NOTE",
                                              MessageIcon::Information};
inline const UserMessage BBO_UPDATED_CODEPLUG{"Baseband offset parameters updated successfully", "NOTE",
                                              MessageIcon::Information};

} // namespace utilityTexts
