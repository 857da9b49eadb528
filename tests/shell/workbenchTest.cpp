// The workbench on the main window, driven with the mouse as a technician
// does: the recent archives in the File menu (kept in Veltra.ini across
// runs), the automatic backup of every read and its switch, Open Backup.
#include "shellTestSupport.h"

#include "operations/fileModule.h"
#include "operations/radioBackup.h"
#include "workbench/TWorkbench.h"
#include "workbench/workbenchOptions.h"

#include <QMenuBar>
#include <QTest>

#include <cstdlib>

namespace {

using namespace shelltest;
namespace fs = std::filesystem;

class workbenchTest : public shellFixture {
protected:
    void SetUp() override {
        shellFixture::SetUp();
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            previousDataHome = old;
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    }
    void TearDown() override {
        shellFixture::TearDown();
        previousDataHome ? ::setenv("XDG_DATA_HOME", previousDataHome->c_str(), 1)
                         : ::unsetenv("XDG_DATA_HOME");
    }

    // An archive of a portable radio with its own serial number.
    fs::path writeArchive(const std::string& name, const std::string& serial) {
        radioStorage image;
        image.setSerialNumber(serial);
        image.setModelNumber("T31S4NK1C7      ");
        image.setReadStatus(35);
        image.setRadioType(1);
        std::error_code reason;
        fileModule files;
        EXPECT_TRUE(files.write(dir / name, image, reason)) << reason.message();
        return dir / name;
    }

    // Opens the menu with a click on the menu bar and clicks the item.
    void choose(int menuId, QAction* item) {
        ASSERT_NE(item, nullptr);
        QMenuBar* bar = window()->menuBar();
        QMenu* menu = window()->menu(menuId);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        processUntil([&] { return !menu->isVisible() && !client()->busy(); });
    }
    void chooseFile(int id) { choose(MENU_FILE, window()->action(id)); }

    TWorkbench* workbench() const { return window()->findChild<TWorkbench*>(); }

    // The File menu from the separator after printing to Exit.
    std::vector<std::string> recentTexts() const {
        std::vector<std::string> texts;
        const auto items = window()->menu(MENU_FILE)->actions();
        bool afterPrint = false;
        for (QAction* a : items) {
            if (a == window()->action(CM_PRINT_PREVIEW)) {
                afterPrint = true;
                continue;
            }
            if (a == window()->action(CM_EXIT))
                break;
            if (afterPrint)
                texts.push_back(a->isSeparator() ? "---" : a->text().toStdString());
        }
        return texts;
    }
    std::string entry(int n, const std::string& name) const {
        return "&" + std::to_string(n) + " " + (dir / name).string();
    }

    std::optional<std::string> previousDataHome;
};

TEST_F(workbenchTest, RecentArchivesAreListedKeptAcrossRunsAndAVanishedOneIsDropped) {
    for (const char* name : {"a.sfp", "b.sfp", "c.sfp", "d.sfp", "e.sfp"})
        writeArchive(name, "123ABC7890");
    writeComIni(1);
    ASSERT_EQ(startApp(), 0);
    EXPECT_EQ(recentTexts(), std::vector<std::string>{"---"}) << "an empty list adds nothing";

    for (const char* name : {"a.sfp", "b.sfp", "c.sfp", "d.sfp", "e.sfp"}) {
        ui.files.push_back((dir / name).string());
        chooseFile(CM_LOAD_ARCHIVE);
    }
    EXPECT_EQ(recentTexts(), (std::vector<std::string>{"---", entry(1, "e.sfp"), entry(2, "d.sfp"),
                                                       entry(3, "c.sfp"), entry(4, "b.sfp"), "---"}));
    EXPECT_EQ(workbench()->recentActions()[0]->data().toInt(), 31990);
    EXPECT_EQ(workbench()->recentActions()[3]->data().toInt(), 31993);

    // Choosing one loads it with the question and every check, and moves it up.
    ui.shown.clear();
    choose(MENU_FILE, workbench()->recentActions()[2]);
    EXPECT_EQ(ui.texts(),
              (std::vector<std::string>{"Initialize radio data?", "Tuning data has been loaded."}));
    EXPECT_EQ(recentTexts(), (std::vector<std::string>{"---", entry(1, "c.sfp"), entry(2, "e.sfp"),
                                                       entry(3, "d.sfp"), entry(4, "b.sfp"), "---"}));

    // The next run lists the same.
    app.reset();
    ASSERT_EQ(startApp(), 0);
    EXPECT_EQ(recentTexts(), (std::vector<std::string>{"---", entry(1, "c.sfp"), entry(2, "e.sfp"),
                                                       entry(3, "d.sfp"), entry(4, "b.sfp"), "---"}));

    // A file that has gone is dropped with a note; nothing is loaded.
    fs::remove(dir / "d.sfp");
    ui.shown.clear();
    choose(MENU_FILE, workbench()->recentActions()[2]);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].message.text, "The archive file " + (dir / "d.sfp").string() +
                                            " no longer exists. It has been removed from the list.");
    EXPECT_EQ(ui.shown[0].message.caption, "NOTE");
    EXPECT_EQ(recentTexts(), (std::vector<std::string>{"---", entry(1, "c.sfp"), entry(2, "e.sfp"),
                                                       entry(3, "b.sfp"), "---"}));

    // A saved archive joins the list too; a refused load does not.
    choose(MENU_FILE, workbench()->recentActions()[0]);
    ui.files.push_back((dir / "saved.sfp").string());
    chooseFile(CM_SAVE_ARCHIVE);
    std::ofstream(dir / "broken.sfp") << "not an archive";
    ui.files.push_back((dir / "broken.sfp").string());
    chooseFile(CM_LOAD_ARCHIVE);
    EXPECT_EQ(recentTexts(), (std::vector<std::string>{"---", entry(1, "saved.sfp"), entry(2, "c.sfp"),
                                                       entry(3, "e.sfp"), entry(4, "b.sfp"), "---"}));
    EXPECT_EQ(readFile(dir / "Veltra.ini").find("MRU0=" + (dir / "saved.sfp").string() + "\n") !=
                  std::string::npos,
              true)
        << readFile(dir / "Veltra.ini");
}

TEST_F(workbenchTest, EveryReadIsBackedUpUnlessSwitchedOffAndOpenBackupStartsThere) {
    ASSERT_EQ(startSimulated(), 0);
    QAction* automatic = workbench()->automaticBackupsAction();
    EXPECT_TRUE(automatic->isChecked());

    chooseFile(CM_READ_RADIO);
    ASSERT_TRUE(app->state().radioRead);
    const fs::path backups = dir / "data" / "veltra" / "backups";
    const fs::path folder = backups / backupFolderName(client()->image().getSerialNumber());
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    const auto count = [&] {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };
    EXPECT_EQ(count(), 1);

    choose(MENU_OPTIONS, automatic);
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_FALSE(workbenchOptions(dir / "options.ini").automaticBackups());
    chooseFile(CM_READ_RADIO);
    EXPECT_EQ(count(), 1);

    // The switch is kept for the next run.
    app.reset();
    ASSERT_EQ(startSimulated(), 0);
    EXPECT_FALSE(workbench()->automaticBackupsAction()->isChecked());

    const fs::path backup = fs::directory_iterator(folder)->path();
    ui.files.push_back(backup.string());
    ui.shown.clear();
    choose(MENU_FILE, workbench()->openBackupAction());
    ASSERT_FALSE(ui.fileRequests.empty());
    EXPECT_EQ(ui.fileRequests.back().directory, backups.string());
    EXPECT_TRUE(shown("Tuning data has been loaded.")) << ::testing::PrintToString(ui.texts());
    EXPECT_TRUE(app->state().archiveLoaded);
}

} // namespace
