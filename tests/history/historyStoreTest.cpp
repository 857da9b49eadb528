// The store on both engines: what goes in comes out, a resend is one event,
// a value's course, and the schema's version rules.
#include "tests/history/historyTestSupport.h"

#include "history/historyDatabase.h"
#include "history/historyError.h"
#include "history/historyEvents.h"

#include <gtest/gtest.h>

using historytest::engine;
using historytest::freshStore;

namespace {

class historyStoreTest : public testing::TestWithParam<engine> {};

historyEvent readAt(const radioStorage& image, const std::string& time) {
    historyEvent e = readEvent(image, "/backups/123ABC7890/2026-12-13_045501.sfp");
    e.time = time;
    return e;
}

TEST_P(historyStoreTest, keepsEveryKindAsRecordedAndAResendOnce) {
    freshStore store(GetParam());
    if (store.skipped())
        GTEST_SKIP() << "no PostgreSQL test server (VELTRA_TEST_PG_URL)";
    historyDatabase db(store.location());

    const radioStorage image = archivetest::sampleImage();
    const std::vector<softpotDifference> differences = {{"DTMF SIGNALLING", "", 17, 12}};
    alignmentTable table{{"Step", "Result"}, {{"Reference oscillator", "pass"}, {"Power \"high\"", "fail"}}};
    const std::vector<historyEvent> events = {
        readAt(image, "2026-01-02T10:00:00.000Z"),
        programEvent(image, programResult::NOT_TAKEN, differences),
        storeEvent("123ABC7890", "V42K7R3AM6", {"Transmit High Power", "F3 (151.250000 MHz)", 120, 124}),
        verifyEvent(image, "/archives/radio.sfp", {}),
        alignEvent("123ABC7890", "V42K7R3AM6", table, "test set 1 #4711", "sha256:ab12"),
    };
    EXPECT_EQ(db.insert(events), events.size());
    EXPECT_EQ(db.insert(events), 0u) << "a resend adds nothing";
    EXPECT_EQ(db.count(), events.size());

    for (const historyEvent& sent : events) {
        const auto back = db.event(sent.id);
        ASSERT_TRUE(back) << historyKindName(sent.kind);
        historyEvent expected = sent;
        std::sort(expected.values.begin(), expected.values.end(),
                  [](const historyValue& a, const historyValue& b) { return a.name < b.name; });
        EXPECT_EQ(*back, expected) << historyKindName(sent.kind);
    }
    EXPECT_FALSE(db.event("00000000-0000-4000-8000-000000000000"));

    // The image comes back as the radio's image.
    const auto loaded = eventImage(*db.event(events[0].id));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(archivetest::sameImage(*loaded, image));
    EXPECT_FALSE(eventImage(*db.event(events[2].id))) << "a store carries no image";

    const auto list = db.eventsOf("123ABC7890");
    ASSERT_EQ(list.size(), events.size());
    EXPECT_EQ(list.front().id, events[0].id) << "oldest first";
    EXPECT_TRUE(list.front().image.empty() && list.front().values.empty()) << "lists stay light";
    EXPECT_TRUE(db.eventsOf("OTHER").empty());
    EXPECT_EQ(db.eventsSince("2026-06-01").size(), events.size() - 1);
}

TEST_P(historyStoreTest, givesOneValuesCourseAcrossEvents) {
    freshStore store(GetParam());
    if (store.skipped())
        GTEST_SKIP() << "no PostgreSQL test server (VELTRA_TEST_PG_URL)";
    historyDatabase db(store.location());

    std::vector<historyEvent> events;
    for (int year = 0; year < 4; ++year) {
        radioStorage image = archivetest::sampleImage();
        image.setSoftpot(ROW_REF_OSC_WARP, 500 + 3 * year, 0);
        events.push_back(readAt(image, "202" + std::to_string(year) + "-05-01T08:00:00.000Z"));
    }
    std::reverse(events.begin(), events.end()); // sent in any order
    db.insert(events);

    const auto course = db.softpotCourse("123ABC7890", "REFERENCE OSCILLATOR WARP");
    ASSERT_EQ(course.size(), 4u);
    for (int year = 0; year < 4; ++year) {
        EXPECT_EQ(course[static_cast<std::size_t>(year)].value, 500 + 3 * year);
        EXPECT_EQ(course[static_cast<std::size_t>(year)].kind, historyKind::READ);
    }
    const auto names = db.softpotNames("123ABC7890");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "MODULATION BALANCE F3"), names.end());
    EXPECT_TRUE(db.softpotCourse("123ABC7890", "NO SUCH VALUE").empty());
}

TEST_P(historyStoreTest, refusesANewerSchemaAndLeavesItAlone) {
    freshStore store(GetParam());
    if (store.skipped())
        GTEST_SKIP() << "no PostgreSQL test server (VELTRA_TEST_PG_URL)";
    { historyDatabase db(store.location()); }
    store.execute("UPDATE veltra_history_schema SET version = 7");
    try {
        historyDatabase db(store.location());
        FAIL() << "a newer schema was opened";
    } catch (const historyError& e) {
        EXPECT_NE(std::string(e.what()).find("newer Veltra (schema 7; this Veltra knows up to 1)"),
                  std::string::npos)
            << e.what();
    }
    store.execute("UPDATE veltra_history_schema SET version = 1");
    historyDatabase again(store.location()); // untouched: opens as before
    EXPECT_EQ(again.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(engines, historyStoreTest, testing::Values(engine::SQLITE, engine::POSTGRESQL),
                         [](const auto& info) { return std::string(historytest::engineName(info.param)); });

} // namespace
