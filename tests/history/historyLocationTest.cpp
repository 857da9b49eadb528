// Where the history is: the URL forms a technician types, what libpq gets,
// what messages show, and the options.ini key.
#include "tests/history/historyTestSupport.h"

#include "history/historyError.h"
#include "history/historyEvent.h"

#include <gtest/gtest.h>

namespace {

struct locationCase {
    const char* url;
    historyEngine engine;
    const char* connection;
    const char* display;
};

const locationCase LOCATIONS[] = {
    {"postgresql://veltra@shop-server/veltra", historyEngine::POSTGRESQL,
     "user='veltra' host='shop-server' dbname='veltra' connect_timeout='3'",
     "postgresql://veltra@shop-server/veltra"},
    {"postgres://tech:s3cr%27t@127.0.0.1:5433/radios?connect_timeout=10", historyEngine::POSTGRESQL,
     "user='tech' password='s3cr\\'t' port='5433' host='127.0.0.1' dbname='radios' connect_timeout='10'",
     "postgres://tech@127.0.0.1:5433/radios?connect_timeout=10"},
    {"  postgresql://veltra@[::1]:5432/veltra\n", historyEngine::POSTGRESQL,
     "user='veltra' port='5432' host='::1' dbname='veltra' connect_timeout='3'",
     "postgresql://veltra@[::1]:5432/veltra"},
    {"sqlite:/srv/veltra/history.sqlite3", historyEngine::SQLITE, "/srv/veltra/history.sqlite3",
     "/srv/veltra/history.sqlite3"},
    {"sqlite:///srv/h.sqlite3", historyEngine::SQLITE, "/srv/h.sqlite3", "/srv/h.sqlite3"},
    {"/home/tech/my history.sqlite3", historyEngine::SQLITE, "/home/tech/my history.sqlite3",
     "/home/tech/my history.sqlite3"},
};

TEST(historyLocationTest, readsEveryFormAndKeepsThePasswordOutOfMessages) {
    for (const locationCase& c : LOCATIONS) {
        SCOPED_TRACE(c.url);
        const historyLocation where = historyLocationFrom(c.url);
        EXPECT_EQ(where.engine, c.engine);
        EXPECT_EQ(where.connection, c.connection);
        EXPECT_EQ(where.display, c.display);
    }
    for (const char* bad : {"", "   ", "mysql://x@y/z", "postgresql:veltra", "sqlite:"})
        EXPECT_THROW(historyLocationFrom(bad), historyError) << bad;
}

TEST(historyLocationTest, takesTheHistoryKeyOfTheOptionsSection) {
    archivetest::scratchDirectory scratch;
    const auto file = scratch / "options.ini";
    EXPECT_FALSE(configuredHistoryUrl(file)) << "no file";
    archivetest::writeWhole(file, "[Other]\nhistory = sqlite:/wrong\n[Options]\nAutomaticBackups=1\n"
                                  "; history = commented\n  History =  postgresql://veltra@shop/veltra  \n");
    EXPECT_EQ(configuredHistoryUrl(file), "postgresql://veltra@shop/veltra");
    archivetest::writeWhole(file, "[Options]\nhistory=\n");
    EXPECT_FALSE(configuredHistoryUrl(file)) << "empty means the default";
}

TEST(historyLocationTest, aDamagedRadioIdentityBecomesPlainText) {
    EXPECT_EQ(historyText(std::string("12\xf6"
                                      "AB\x01 ",
                                      7)),
              "12?AB?");
    EXPECT_EQ(historyText("  123ABC7890   "), "123ABC7890");
}

} // namespace
