// Automatic backups of a read: where they go, that they never replace a
// file, and that what they hold loads back as the image that was read.
#include "operations/radioBackup.h"
#include "operations/fileModule.h"
#include "operations/replaceFile.h"
#include "operations/softpotComparison.h"

#include "archiveTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace {

namespace fs = std::filesystem;

// Builds a wall-clock instant from local calendar fields. tm_year counts from 1900 and tm_mon from
// 0, hence the two offsets. tm_isdst = -1 lets mktime decide whether daylight saving applies, so
// the expected file names below, which show the same hour, minute and second, hold in any time
// zone.
std::chrono::system_clock::time_point localTime(int year, int month, int day, int hour, int minute,
                                                int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

TEST(RadioBackup, FolderNamesKeepTheSerialAndNeverLeaveTheBackupDirectory) {
    struct Case {
        const char* serial;
        const char* folder;
    };
    // Trailing blanks are trimmed, and an empty or all-blank serial gives "unknown". Each
    // character other than a letter, digit, '-' or '_' becomes '_'. For example, "../../etc/"
    // becomes six underscores, "etc" and one more underscore, so no separator or ".." survives to
    // climb out of the backup directory. In the last case the space and the 0x7f byte both become
    // '_'.
    const Case cases[] = {
        {"123ABC4567", "123ABC4567"}, {"12345     ", "12345"},   {"NULL      ", "NULL"},
        {"../../etc/", "______etc_"}, {"          ", "unknown"}, {"", "unknown"},
        {"A B-C_d\x7f", "A_B-C_d_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backupFolderName(c.serial), c.folder) << c.serial;
}

TEST(RadioBackup, ReadsOfTheSameSecondGetSuffixesAndNoFileIsEverReplaced) {
    archivetest::scratchDirectory dir;
    const radioStorage first = archivetest::sampleImage(1);
    const radioStorage second = archivetest::sampleImage(2);
    fileModule files([] { return 17; });
    // All three writes use one instant, so their names collide at second resolution.
    const auto when = localTime(2026, 12, 13, 4, 55, 1);

    const auto a = writeBackup(files, first, dir.path(), when);
    ASSERT_TRUE(a.written) << a.reason.message();
    const auto folder = dir / backupFolderName(first.getSerialNumber());
    // The archive goes in a folder named after the serial and is named from the local time to the
    // second, with ".sfp".
    EXPECT_EQ(a.path, folder / "2026-12-13_045501.sfp");
    // Kept so a later check can prove that no later write changed the first archive.
    const std::string firstText = archivetest::readWhole(a.path);

    // Both writes land in the same folder as the first, so the two sample images share a serial.
    // Instead of overwriting, the second and third writes of the same second get "_2" and "_3".
    const auto b = writeBackup(files, second, dir.path(), when);
    const auto c = writeBackup(files, second, dir.path(), when);
    ASSERT_TRUE(b.written && c.written);
    EXPECT_EQ(b.path, folder / "2026-12-13_045501_2.sfp");
    EXPECT_EQ(c.path, folder / "2026-12-13_045501_3.sfp");
    EXPECT_EQ(archivetest::readWhole(a.path), firstText);

    // The first backup still holds the first image, the second the second.
    for (const auto& [path, image] : {std::pair{a.path, &first}, std::pair{b.path, &second}}) {
        radioStorage loaded;
        bool tuning = false;
        std::error_code reason;
        // read loads an archive back into loaded. tuning and reason are outputs that this check
        // does not look at.
        ASSERT_EQ(files.read(path, loaded, tuning, reason), archiveLoadResult::Loaded) << path;
        // compareSoftpots lists the differing softpots, so an empty result means the values
        // survived the round trip.
        EXPECT_TRUE(compareSoftpots(*image, loaded).empty()) << path;
        EXPECT_EQ(loaded.getSerialNumber(), image->getSerialNumber());
    }
    // Nothing but the three archives: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
}

TEST(RadioBackup, AFailureTellsWhereAndWhyAndWritesNothing) {
    archivetest::scratchDirectory dir;
    // The backup directory is a file: no folder can be made in it.
    archivetest::writeWhole(dir / "backups", "not a directory");
    fileModule files;
    const auto result = writeBackup(files, archivetest::sampleImage(), dir / "backups");
    EXPECT_FALSE(result.written);
    // A non-zero error_code carries why the folder could not be made.
    EXPECT_TRUE(result.reason);
    const UserMessage note = backupFailedMessage(result);
    EXPECT_EQ(note.caption, "NOTE");
    // rfind with position 0 matches only at the start, so this checks that the note begins with
    // the fixed wording and the directory path, leaving the rest of the text free.
    EXPECT_EQ(note.text.rfind("The automatic backup could not be saved: " + (dir / "backups").string(), 0),
              0u)
        << note.text;
    // The file standing where the directory should be is left as it was.
    EXPECT_EQ(archivetest::readWhole(dir / "backups"), "not a directory");
}

TEST(CreateFile, LeavesAnExistingFileAlone) {
    archivetest::scratchDirectory dir;
    std::error_code reason;
    ASSERT_TRUE(createFile(dir / "x", "first", reason));
    // A second create of the same path fails with file_exists rather than overwriting.
    EXPECT_FALSE(createFile(dir / "x", "second", reason));
    EXPECT_EQ(reason, std::errc::file_exists);
    EXPECT_EQ(archivetest::readWhole(dir / "x"), "first");
    // Exactly one entry, so the refused call left no stray file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

} // namespace
