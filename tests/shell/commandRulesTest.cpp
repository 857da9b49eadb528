// The enabling rules of the command table as a table of image states against
// the commands they enable, and the menu hint rule.
#include "model/modelCatalogue.h"
#include "model/radioStorage.h"
#include "model/radiomodel.h"
#include "shell/commandTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// An image paired with the application state that the command rules read; it starts with no radio
// read and no archive loaded.
struct imageState {
    radioStorage image;
    ApplicationState state;
    imageState() { state.tuningAllowed = true; } // as the MDI client starts
};

// A read of the given model and radio type, with every procedure supported
// and all channel spacings in the radio-info cell.
void readRadio(imageState& s, const char* model, int radioType) {
    // The model number is stored padded with six trailing blanks; the rules still find its
    // characters by position, for example the fourth and the tenth.
    s.image.setModelNumber(std::string(model) + "      ");
    s.image.setSerialNumber("1234567890");
    s.image.setRadioType(radioType);
    // The value written here is the one the comment above says holds all spacings; the spacing
    // test writes 1 instead, which its third case names as 12.5 kHz only.
    s.image.setSoftpot(ROW_RADIO_INFO, 7, COL_SPACING_MASK);
    // The loop runs from the first to the last support flag inclusive, so every procedure flag is
    // set.
    for (int flag = FIRST_SUPPORT_FLAG; flag <= LAST_SUPPORT_FLAG; ++flag)
        s.image.setSupported(flag);
    // Radio type 2 drops PA bias low, which is why none of the mobile cases expect CM_PA_BIAS_LOW.
    if (radioType == 2)
        s.image.clearSupported(FLAG_PA_BIAS_LOW);
    s.state.radioRead = true;
}

// Builds the rule terms from the image, the state and a default radiomodel, then walks the command
// table and keeps the ITEM rows that commandEnabled accepts. Menus and separators never appear in
// the result, so the expected sets list items only.
std::set<int> enabledCommands(const imageState& s) {
    const radiomodel model;
    const auto terms = makeRuleTerms(s.image, s.state, model);
    std::set<int> ids;
    for (const auto& row : commandTable())
        if (row.kind == entryKind::ITEM && commandEnabled(row.id, terms))
            ids.insert(row.id);
    return ids;
}

// Space-separated ids for failure messages; an empty vector gives an empty string.
std::string names(const std::vector<int>& ids) {
    std::string s;
    for (int id : ids)
        s += std::to_string(id) + " ";
    return s;
}

// The commands every state enables.
const std::set<int> ALWAYS = {CM_EXIT,       CM_COMM_SETTINGS,  CM_SERIAL_TRACE,
                              CM_HELP_INDEX, CM_PORTABLE_SETUP, CM_MOBILE_SETUP,
                              CM_RADIO_INFO, CM_HELP_USING,     CM_ABOUT};

// A copy of ALWAYS plus the given ids; an id already in ALWAYS collapses into the set.
std::set<int> withAlways(std::initializer_list<int> ids) {
    std::set<int> s = ALWAYS;
    s.insert(ids);
    return s;
}

// at() throws std::out_of_range when the catalogue has fewer spacing UUIDs than the index.
modelCatalogue::Uuid spacingUuid(int index) {
    return modelCatalogue::current().modelSpacingUUIDs.at(index);
}

} // namespace

// Each case prepares a fresh imageState and must enable exactly its expected set; missing and
// unexpected ids are reported separately.
TEST(commandRulesTest, EnabledCommandsByImageState) {
    struct Case {
        const char* name;
        std::function<void(imageState&)> prepare;
        std::set<int> expected;
    };
    const Case cases[] = {
        {"start: no radio, no archive", [](imageState&) {}, withAlways({CM_LOAD_ARCHIVE, CM_READ_RADIO})},
        {"portable read", [](imageState& s) { readRadio(s, "T31S4NK1C7", 1); },
         withAlways({CM_LOAD_ARCHIVE,
                     CM_READ_RADIO,
                     CM_SAVE_ARCHIVE,
                     CM_PROGRAM_ALL,
                     CM_PRINTER_SETUP,
                     CM_PRINT_PREVIEW,
                     CM_FRONT_END_FILTER,
                     CM_RATED_VOLUME_CSQ,
                     CM_SQUELCH_125,
                     CM_SQUELCH_20,
                     CM_SQUELCH_25,
                     CM_RSSI,
                     CM_BATTERY,
                     CM_PA_BIAS_HIGH,
                     CM_PA_BIAS_LOW,
                     CM_REF_OSC_WARP,
                     CM_MOD_BALANCE,
                     CM_TX_POWER_HIGH,
                     CM_TX_POWER_LOW,
                     CM_VCO_125,
                     CM_VCO_20,
                     CM_VCO_25,
                     CM_DTMF,
                     CM_VYS1200,
                     CM_HST,
                     CM_SELECT5,
                     CM_MPT1327,
                     CM_PROGRAM_SERIAL,
                     CM_BBO_UPDATE,
                     CM_TEMP_COMP_READ,
                     CM_TEMP_COMP_WRITE})},
        {"mobile read (group M), not low-band", [](imageState& s) { readRadio(s, "V48S7R3AM6", 2); },
         withAlways({CM_LOAD_ARCHIVE,     CM_READ_RADIO,
                     CM_SAVE_ARCHIVE,     CM_PROGRAM_ALL,
                     CM_PRINTER_SETUP,    CM_PRINT_PREVIEW,
                     CM_FRONT_END_FILTER, CM_RATED_VOLUME_CSQ,
                     CM_SQUELCH_125,      CM_RSSI,
                     CM_BATTERY,          CM_PA_BIAS_HIGH,
                     CM_KM_TUNING,        CM_REF_OSC_WARP,
                     CM_PA_VOLTAGE_LIMIT, CM_MOD_BALANCE,
                     CM_VCO_125,          CM_VCO_20,
                     CM_VCO_25,           CM_DTMF,
                     CM_VYS1200,          CM_HST,
                     CM_SELECT5,          CM_MPT1327,
                     CM_PROGRAM_SERIAL,   CM_TEMP_COMP_READ,
                     CM_TEMP_COMP_WRITE})},
        {"low-band group F mobile, DAC not visited: DAC and K and M both closed",
         [](imageState& s) {
             // Compared with the mobile case above, setting the low-band bit of the K and M cell
             // drops K and M tuning and PA bias high, and adds PA bias RX mode and the 20 and 25
             // kHz squelch items.
             readRadio(s, "V42R7R3AM6", 2);
             s.image.setSoftpot(ROW_MOBILE_KM, 1, COL_KM_LOW_BAND);
         },
         withAlways({CM_LOAD_ARCHIVE,
                     CM_READ_RADIO,
                     CM_SAVE_ARCHIVE,
                     CM_PROGRAM_ALL,
                     CM_PRINTER_SETUP,
                     CM_PRINT_PREVIEW,
                     CM_FRONT_END_FILTER,
                     CM_RATED_VOLUME_CSQ,
                     CM_SQUELCH_125,
                     CM_SQUELCH_20,
                     CM_SQUELCH_25,
                     CM_RSSI,
                     CM_BATTERY,
                     CM_PA_BIAS_RX_MODE,
                     CM_REF_OSC_WARP,
                     CM_PA_VOLTAGE_LIMIT,
                     CM_MOD_BALANCE,
                     CM_VCO_125,
                     CM_VCO_20,
                     CM_VCO_25,
                     CM_DTMF,
                     CM_VYS1200,
                     CM_HST,
                     CM_SELECT5,
                     CM_MPT1327,
                     CM_PROGRAM_SERIAL,
                     CM_TEMP_COMP_READ,
                     CM_TEMP_COMP_WRITE})},
        {"tuningAllowed false: no tuning procedure",
         [](imageState& s) {
             // With tuningAllowed false on a read radio, only the file, print and utility commands
             // stay open.
             readRadio(s, "T31S4NK1C7", 3);
             s.state.tuningAllowed = false;
         },
         withAlways({CM_LOAD_ARCHIVE, CM_READ_RADIO, CM_SAVE_ARCHIVE, CM_PROGRAM_ALL, CM_PRINTER_SETUP,
                     CM_PRINT_PREVIEW, CM_PROGRAM_SERIAL, CM_BBO_UPDATE, CM_TEMP_COMP_READ,
                     CM_TEMP_COMP_WRITE})},
        {"archive loaded, no radio read: utilities closed",
         [](imageState& s) {
             // With an archive loaded but no radio read, tuning stays open while program serial,
             // BBO update and temp comp drop out.
             readRadio(s, "T31S4NK1C7", 1);
             s.state.radioRead = false;
             s.state.archiveLoaded = true;
         },
         withAlways({CM_LOAD_ARCHIVE,
                     CM_READ_RADIO,
                     CM_SAVE_ARCHIVE,
                     CM_PROGRAM_ALL,
                     CM_PRINTER_SETUP,
                     CM_PRINT_PREVIEW,
                     CM_FRONT_END_FILTER,
                     CM_RATED_VOLUME_CSQ,
                     CM_SQUELCH_125,
                     CM_SQUELCH_20,
                     CM_SQUELCH_25,
                     CM_RSSI,
                     CM_BATTERY,
                     CM_PA_BIAS_HIGH,
                     CM_PA_BIAS_LOW,
                     CM_REF_OSC_WARP,
                     CM_MOD_BALANCE,
                     CM_TX_POWER_HIGH,
                     CM_TX_POWER_LOW,
                     CM_VCO_125,
                     CM_VCO_20,
                     CM_VCO_25,
                     CM_DTMF,
                     CM_VYS1200,
                     CM_HST,
                     CM_SELECT5,
                     CM_MPT1327})},
        {"a screen open: no read and no load",
         [](imageState& s) {
             readRadio(s, "T31S4NK1C7", 1);
             // Clearing the battery flag removes CM_BATTERY. A nonzero openScreenId closes read,
             // load archive and BBO update...
             s.image.clearSupported(FLAG_BATTERY);
             // A nonzero openScreenId closes Read Radio and Load Archive while the other commands
             // keep their rules.
             s.state.openScreenId = 1;
         },
         withAlways({CM_SAVE_ARCHIVE,     CM_PROGRAM_ALL,
                     CM_PRINTER_SETUP,    CM_PRINT_PREVIEW,
                     CM_FRONT_END_FILTER, CM_RATED_VOLUME_CSQ,
                     CM_SQUELCH_125,      CM_SQUELCH_20,
                     CM_SQUELCH_25,       CM_RSSI,
                     CM_PA_BIAS_HIGH,     CM_PA_BIAS_LOW,
                     CM_REF_OSC_WARP,     CM_MOD_BALANCE,
                     CM_TX_POWER_HIGH,    CM_TX_POWER_LOW,
                     CM_VCO_125,          CM_VCO_20,
                     CM_VCO_25,           CM_DTMF,
                     CM_VYS1200,          CM_HST,
                     CM_SELECT5,          CM_MPT1327,
                     CM_PROGRAM_SERIAL,   CM_BBO_UPDATE,
                     CM_TEMP_COMP_READ,   CM_TEMP_COMP_WRITE})},
    };
    // set_difference needs sorted ranges, which std::set iteration gives; running it both ways
    // separates what is missing from what is extra.
    for (const auto& c : cases) {
        imageState s;
        c.prepare(s);
        const auto got = enabledCommands(s);
        std::vector<int> missing, extra;
        std::set_difference(c.expected.begin(), c.expected.end(), got.begin(), got.end(),
                            std::back_inserter(missing));
        std::set_difference(got.begin(), got.end(), c.expected.begin(), c.expected.end(),
                            std::back_inserter(extra));
        EXPECT_TRUE(missing.empty() && extra.empty())
            << c.name << ": missing " << names(missing) << "; unexpected " << names(extra);
    }
}

// A radio whose UUID is in the spacing table takes its channel spacing from
// the model number, whatever the radio-info cell says.
TEST(commandRulesTest, SpacingFromTheModelNumberForTableUuids) {
    // spacingItems is the subset of the six spacing commands that the case expects to be enabled.
    struct Case {
        const char* name;
        const char* model;
        bool tableUuid;
        std::set<int> spacingItems;
    };
    const Case cases[] = {
        {"'4': 12.5 kHz only", "T31H3PC2N4", true, {CM_VCO_125, CM_SQUELCH_125}},
        {"'6': 20 and 25 kHz", "T31H3PC2N6", true, {CM_VCO_20, CM_VCO_25, CM_SQUELCH_20, CM_SQUELCH_25}},
        {"other UUID: the radio-info cell (12.5 kHz)", "T31H3PC2N6", false, {CM_VCO_125, CM_SQUELCH_125}},
    };
    const std::set<int> spacing = {CM_VCO_125,     CM_VCO_20,     CM_VCO_25,
                                   CM_SQUELCH_125, CM_SQUELCH_20, CM_SQUELCH_25};
    for (const auto& c : cases) {
        imageState s;
        readRadio(s, c.model, 1);
        // The radio-info cell says 12.5 kHz only, so any 20 or 25 kHz item must come from the
        // model number.
        s.image.setSoftpot(ROW_RADIO_INFO, 1, COL_SPACING_MASK);
        // The tenth character (index 9) picks the UUID: '4' takes table entry 0 and anything else
        // entry 1. For "T31H3PC2N6", index 9 is '6', so entry 1 is used.
        if (c.tableUuid)
            s.image.setUUID(spacingUuid(c.model[9] == '4' ? 0 : 1));
        std::set<int> got;
        // Only the six spacing commands are kept, so other items cannot affect the comparison.
        for (int id : enabledCommands(s))
            if (spacing.count(id))
                got.insert(id);
        EXPECT_EQ(got, c.spacingItems) << c.name;
    }
}

// A fresh state reads no radio, so the Rated Volume menu is closed. The carrier squelch item's own
// rule still holds, yet commandEnabled reports it off, because the closed parent menu wins.
TEST(commandRulesTest, DisabledSubMenuHidesItemsWhoseOwnRuleHolds) {
    imageState s; // start: the carrier squelch item's own rule holds (flag set at construction)
    const radiomodel model;
    const auto terms = makeRuleTerms(s.image, s.state, model);
    const commandRow* csq = findCommand(CM_RATED_VOLUME_CSQ);
    ASSERT_NE(csq, nullptr);
    EXPECT_TRUE(ruleAllows(*csq, terms));
    EXPECT_FALSE(commandEnabled(CM_RATED_VOLUME_MENU, terms));
    EXPECT_FALSE(commandEnabled(CM_RATED_VOLUME_CSQ, terms));
}

// The window menu and its entries stay disabled even with a radio read and every procedure
// supported.
TEST(commandRulesTest, WindowCommandsAreNeverEnabled) {
    imageState s;
    readRadio(s, "T31S4NK1C7", 1);
    const radiomodel model;
    const auto terms = makeRuleTerms(s.image, s.state, model);
    for (int id : {CM_WINDOW_MENU, CM_WINDOW_SUB_CASCADE, CM_WINDOW_SUB_TILE, CM_WINDOW_SUB_ARRANGE,
                   CM_WINDOW_SUB_CLOSE_ALL, CM_CASCADE, CM_TILE, CM_ARRANGE_ICONS, CM_CLOSE_ALL})
        EXPECT_FALSE(commandEnabled(id, terms)) << id;
}

// The fourth model character (index 3) decides: 'W' enables Sonaro and closes PA bias low, 'U'
// closes both, and 'S' leaves Sonaro off with PA bias low open.
TEST(commandRulesTest, SonaroAndPABiasLowFollowTheFourthModelCharacter) {
    struct Case {
        const char* model;
        bool sonaro;
        bool paBiasLow;
    };
    const Case cases[] = {
        {"T35W2A4BM1", true, false},  // 'W'
        {"T23U512SC3", false, false}, // 'U'
        {"T31S4NK1C7", false, true},
    };
    for (const auto& c : cases) {
        imageState s;
        readRadio(s, c.model, 1);
        const auto got = enabledCommands(s);
        EXPECT_EQ(got.count(CM_RATED_VOLUME_SONARO) == 1, c.sonaro) << c.model;
        EXPECT_EQ(got.count(CM_PA_BIAS_LOW) == 1, c.paBiasLow) << c.model;
    }
}

// A menu's hint is taken from its first item's rule, so Transmit Align shows the PA bias low hint
// and the Window menu shows a PA bias hint.
TEST(commandRulesTest, MenuHintsFollowTheFirstItemRule) {
    struct Case {
        int menu;
        const char* hint;
    };
    const Case cases[] = {
        {MENU_FILE, "Perform file/radio related operations"},
        {MENU_RX_ALIGN, "Perform receive tuning operations"},
        {MENU_TX_ALIGN, "Perform PA Bias Low Voltage tuning"},
        {MENU_OPTIONS, "Edit current communication settings"},
        {MENU_UTILITIES, "Perform utility oriented functions for the radio"},
        {MENU_WINDOW, "Perform PA Bias High Power Voltage tuning"},
        {CM_WINDOW_MENU, "Write radio Temp Comp data"},
        {MENU_HELP, "Access online help"},
        {CM_PA_BIAS_MENU, "Option for PA Bias High/Low Voltage"},
        {CM_RATED_VOLUME_MENU, "Perform Rated Volume tuning"},
    };
    for (const auto& c : cases) {
        const auto hint = hintFor(c.menu);
        ASSERT_TRUE(hint.has_value()) << c.menu;
        EXPECT_EQ(*hint, c.hint) << c.menu;
    }
    EXPECT_EQ(hintFor(CM_READ_RADIO).value_or(""), "Reads all radio particulars into memory");
    EXPECT_EQ(hintFor(CM_DAC).value_or(""), "Perform Transmit DAC tuning for low band mobile radios");
    // An item with no hint gives nullopt rather than an empty string, and so does id 0.
    EXPECT_FALSE(hintFor(CM_TEMP_COMP_WRITE).has_value());
    EXPECT_FALSE(hintFor(0).has_value()); // separators
}

// Separators are skipped because they share id 0; every other row must have a unique id, and a
// parent that exists unless it is top level.
TEST(commandRulesTest, CommandNumbersAreUniqueAndParentsExist) {
    std::set<int> seen;
    for (const auto& row : commandTable()) {
        if (row.kind == entryKind::SEPARATOR)
            continue;
        EXPECT_TRUE(seen.insert(row.id).second) << "duplicate " << row.id;
        // A negative parent marks a top-level menu.
        const bool topLevel = row.parent < 0;
        EXPECT_TRUE(topLevel || findCommand(row.parent)) << row.id;
    }
}
