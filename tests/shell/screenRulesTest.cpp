// The one-screen-at-a-time rule, the screen-opening steps through the
// registry, the setup pictures, menu hints and context help.
#include "shellTestSupport.h"

#include "foundation/infoDialogs.h"
#include "shell/THelpViewer.h"
#include "shell/TVeltraMDIChild.h"
#include "shell/veltraSetupWindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include <set>

using namespace shelltest;

namespace {

// A screen as the registry builds them: it stores its number when it opens
// (unless told to refuse) and clears it when destroyed.
class fakeScreen : public QWidget {
public:
    // A refusing screen leaves openScreenId as it was, and alive counts live instances so a test
    // can tell whether the shell destroyed the widget.
    fakeScreen(QWidget* parent, ApplicationState& state, int number, bool refuse)
        : QWidget(parent), state(state) {
        if (!refuse)
            state.openScreenId = number;
        ++alive;
    }
    ~fakeScreen() override {
        // The reset happens in every case, so destroying even a screen that refused sets
        // openScreenId back to 0.
        state.openScreenId = 0;
        --alive;
    }
    ApplicationState& state;
    // The counter is a static shared by every instance across all tests, so it returns to zero
    // only if every fake screen built is destroyed.
    static inline int alive = 0;
};

class screenRulesTest : public shellFixture {
protected:
    void SetUp() override {
        shellFixture::SetUp();
        writeComIni(1);
        // The program starts with COM1 configured and nothing read, so the image holds the NULL
        // values that the Radio Information test checks.
        ASSERT_EQ(startApp(), 0);
    }
    // A portable radio in the image, as after a read.
    void pretendRead() {
        // Fills in what the commands gated on a read look at: a ten-character serial, a
        // sixteen-character model number, radio type 1, and value 7 in the spacing column of the
        // radio info row.
        auto& image = client()->image();
        image.setSerialNumber("1234567890");
        image.setModelNumber("T31S4NK1C7      ");
        image.setRadioType(1);
        image.setSoftpot(ROW_RADIO_INFO, 7, COL_SPACING_MASK);
        app->state().radioRead = true;
    }
    void registerFake(int command, int number, bool refuse = false) {
        // Replaces any earlier entry for the command. The lambda captures number and refuse by
        // value, so the factory outlives this call.
        client()->registry().add(command, [number, refuse](const screenRequest& r) -> QWidget* {
            return new fakeScreen(r.parent, r.context.state, number, refuse);
        });
    }
    int children() const { return static_cast<int>(client()->subWindowList().size()); }
    // Counts only the notes with both this text and the caption " NOTE", including its leading
    // space. Each bool adds 0 or 1.
    int stillOpenNotes() const {
        int n = 0;
        for (const auto& r : ui.shown)
            n += r.message.text == "Current window still open! Please close first!" &&
                 r.message.caption == " NOTE";
        return n;
    }
};

} // namespace

TEST_F(screenRulesTest, SetupPictureCountsAsTheOpenScreen) {
    client()->runCommand(CM_PORTABLE_SETUP);
    ASSERT_EQ(children(), 1);
    // The portable setup picture takes screen number 41; the mobile one takes 42, as checked
    // further down.
    EXPECT_EQ(app->state().openScreenId, 41);
    EXPECT_TRUE(app->state().setupPictureOpen);
    auto* child = qobject_cast<TVeltraMDIChild*>(client()->subWindowList().front());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->windowTitle(), "Radio Setup");
    auto* picture = qobject_cast<veltraSetupWindow*>(child->client());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->hasPicture());
    saveScreenshot(*window(), "portable-setup-picture.png");

    // The same picture again: nothing; the other picture or a screen: the note.
    client()->runCommand(CM_PORTABLE_SETUP);
    EXPECT_EQ(stillOpenNotes(), 0);
    client()->runCommand(CM_MOBILE_SETUP);
    EXPECT_EQ(stillOpenNotes(), 1);
    // With a read in place and an entry registered, Reference Oscillator Warp is enabled. It is
    // still refused with the note while the picture is open, and Read Radio and Load Archive stay
    // disabled.
    pretendRead();
    registerFake(CM_REF_OSC_WARP, 1);
    client()->runCommand(CM_REF_OSC_WARP);
    EXPECT_EQ(stillOpenNotes(), 2);
    EXPECT_EQ(children(), 1);
    EXPECT_FALSE(client()->isCommandEnabled(CM_READ_RADIO));
    EXPECT_FALSE(client()->isCommandEnabled(CM_LOAD_ARCHIVE));

    // Deleting the MDI child clears both openScreenId and setupPictureOpen, after which the other
    // picture opens with 42.
    delete child;
    EXPECT_EQ(app->state().openScreenId, 0);
    EXPECT_FALSE(app->state().setupPictureOpen);
    client()->runCommand(CM_MOBILE_SETUP);
    EXPECT_EQ(app->state().openScreenId, 42);
}

TEST_F(screenRulesTest, ScreenOpeningStepsThroughTheRegistry) {
    pretendRead();
    struct Case {
        const char* name;
        bool refuse;
        bool tuningAllowed;
        int childrenAfter;
    };
    // The rows cover three outcomes: a screen that opens, a screen that refuses and is destroyed
    // at once, and a screen built while tuning is blocked that is closed at once.
    const Case cases[] = {
        {"opens", false, true, 1},
        {"refuses to open: destroyed at once", true, true, 0},
        {"tuning blocked: closed at once", false, false, 0},
    };
    for (const auto& c : cases) {
        // Each pass registers the factory again, replacing the previous case's entry.
        registerFake(CM_VCO_25, 8, c.refuse);
        app->state().tuningAllowed = c.tuningAllowed;
        // The rule is the table's; with tuning blocked the command is disabled,
        // so the steps are run directly as the menu would.
        client()->openScreen(*findCommand(CM_VCO_25));
        EXPECT_EQ(children(), c.childrenAfter) << c.name;
        // alive matching the child count shows that a screen that did not stay was destroyed, not
        // merely hidden.
        EXPECT_EQ(fakeScreen::alive, c.childrenAfter) << c.name;
        if (c.childrenAfter) {
            EXPECT_EQ(client()->subWindowList().front()->windowTitle(), "VCO Attn. 25kHz") << c.name;
            EXPECT_EQ(app->state().openScreenId, 8);
            // Running the command of the screen already open gives no note and no second child.
            client()->runCommand(CM_VCO_25); // the same screen: nothing
            EXPECT_EQ(stillOpenNotes(), 0);
            EXPECT_EQ(children(), 1);
            delete client()->subWindowList().front();
        }
        // The number is 0 after every case: either the destructor cleared it or the refusing
        // screen never set it.
        EXPECT_EQ(app->state().openScreenId, 0) << c.name;
    }
}

TEST_F(screenRulesTest, CommandWithoutAScreenEntryStaysDisabled) {
    pretendRead();
    // Assigning an empty registry removes every entry, so Reference Oscillator Warp stays disabled
    // even after a read until an entry is added.
    client()->registry() = screenRegistry();
    EXPECT_FALSE(client()->isCommandEnabled(CM_REF_OSC_WARP));
    registerFake(CM_REF_OSC_WARP, 1);
    EXPECT_TRUE(client()->isCommandEnabled(CM_REF_OSC_WARP));
}

TEST_F(screenRulesTest, TempCompAndSerialNumberHaveStepsOfTheirOwn) {
    pretendRead();
    registerFake(CM_TEMP_COMP_READ, 39);
    client()->runCommand(CM_PORTABLE_SETUP);
    // Reading Temp Comp is refused while any window is open, here the setup picture.
    client()->runCommand(CM_TEMP_COMP_READ);
    EXPECT_TRUE(shown("Please close all windows before reading Temp Comp data"));
    delete client()->subWindowList().front();

    // The shell stores 39 before it builds the window.
    client()->registry().add(CM_TEMP_COMP_READ, [](const screenRequest& r) -> QWidget* {
        // The factory sees 39 already stored when it is called, so the number is set before the
        // window exists.
        EXPECT_EQ(r.context.state.openScreenId, 39);
        return new fakeScreen(r.parent, r.context.state, 39, false);
    });
    client()->runCommand(CM_TEMP_COMP_READ);
    EXPECT_EQ(app->state().openScreenId, 39);
    delete client()->subWindowList().front();

    registerFake(CM_PROGRAM_SERIAL, 30);
    // Program Serial opens only on a blank serial: pretendRead's "1234567890" is refused, while
    // ten spaces let the screen open.
    client()->runCommand(CM_PROGRAM_SERIAL);
    EXPECT_TRUE(shown("Serial No. is not blank"));
    EXPECT_EQ(children(), 0);
    client()->image().setSerialNumber("          ");
    client()->runCommand(CM_PROGRAM_SERIAL);
    EXPECT_EQ(children(), 1);
    EXPECT_EQ(client()->subWindowList().front()->windowTitle(), "Program Radio Serial No.");
}

TEST_F(screenRulesTest, MenuHintsReplaceTheStatusTextWhileAMenuIsOpen) {
    QMenu* file = window()->menu(MENU_FILE);
    // Emitting the menu signals directly drives the hint logic without showing the menu.
    emit file->aboutToShow();
    EXPECT_EQ(window()->statusBarText(), "Perform file/radio related operations");
    emit file->hovered(window()->action(CM_READ_RADIO));
    EXPECT_EQ(window()->statusBarText(), "Reads all radio particulars into memory");
    QMenu* tx = window()->menu(MENU_TX_ALIGN);
    // A submenu's own menu action carries a hint too.
    emit tx->hovered(window()->menu(CM_PA_BIAS_MENU)->menuAction());
    EXPECT_EQ(window()->statusBarText(), "Option for PA Bias High/Low Voltage");
    emit file->aboutToHide();
    // When the menu hides, the status bar falls back to the state message, which here says nothing
    // is loaded.
    EXPECT_EQ(window()->statusBarText(), "No archive file or radio is currently loaded or connected");
}

// Every item highlighted with the keyboard or the mouse shows its hint, the
// disabled ones too (Save Archive File before anything is read), and F1 on a
// highlighted disabled item opens its help.
TEST_F(screenRulesTest, EveryHighlightedItemShowsItsHintAndF1OpensItsHelp) {
    // The window must be shown and active for the popup to be exposed and take keys.
    window()->show();
    QApplication::setActiveWindow(window());
    QMenu* file = window()->menu(MENU_FILE);
    file->popup(window()->mapToGlobal(QPoint(10, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    ASSERT_FALSE(window()->action(CM_SAVE_ARCHIVE)->isEnabled());
    std::set<int> seen;
    // Each Key_Down moves the highlight. The loop stops at the first id seen twice, so each item
    // is checked once, and the action count bounds the number of steps.
    for (int step = 0; step < file->actions().size(); ++step) {
        QTest::keyClick(file, Qt::Key_Down);
        const QAction* active = file->activeAction();
        ASSERT_NE(active, nullptr);
        const int id = active->data().toInt();
        if (!seen.insert(id).second)
            break;
        SCOPED_TRACE(id);
        // An item without a hint must show empty status text.
        EXPECT_EQ(window()->statusBarText().toStdString(), hintFor(id).value_or(""));
    }
    EXPECT_TRUE(seen.count(CM_SAVE_ARCHIVE)) << "a disabled item can be highlighted";
    EXPECT_TRUE(seen.count(CM_PRINT_PREVIEW));

    QAction* save = window()->action(CM_SAVE_ARCHIVE);
    QTest::mouseMove(file, file->actionGeometry(save).center());
    // The second move, one pixel on from the first, gives the menu a change of position to react
    // to, so save becomes the highlighted item.
    QTest::mouseMove(file, file->actionGeometry(save).center() + QPoint(1, 0));
    EXPECT_EQ(file->activeAction(), save);
    EXPECT_EQ(window()->statusBarText(), "Saves softpot archive files.");
    // F1 on the highlighted but disabled Save item closes the menu and opens help for that
    // command, and the status text returns to the state message.
    QTest::keyClick(file, Qt::Key_F1);
    EXPECT_FALSE(file->isVisible());
    ASSERT_NE(client()->helpViewer(), nullptr);
    EXPECT_EQ(client()->helpViewer()->context(), CM_SAVE_ARCHIVE);
    EXPECT_EQ(window()->statusBarText(), "No archive file or radio is currently loaded or connected");
}

// Tx Align > DAC, disabled on most radios, still says what it does.
TEST_F(screenRulesTest, TheDacItemShowsItsHint) {
    window()->show();
    QApplication::setActiveWindow(window());
    QMenu* tx = window()->menu(MENU_TX_ALIGN);
    tx->popup(window()->mapToGlobal(QPoint(10, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tx));
    QAction* dac = window()->action(CM_DAC);
    // Steps down until DAC is highlighted, giving up after as many steps as the menu has actions.
    for (int step = 0; step < tx->actions().size() && tx->activeAction() != dac; ++step)
        QTest::keyClick(tx, Qt::Key_Down);
    ASSERT_EQ(tx->activeAction(), dac);
    EXPECT_EQ(window()->statusBarText(), "Perform Transmit DAC tuning for low band mobile radios");
    QTest::keyClick(tx, Qt::Key_Escape);
}

TEST_F(screenRulesTest, MenusShowTheirRulesWhenTheyOpen) {
    QMenu* file = window()->menu(MENU_FILE);
    emit file->aboutToShow();
    EXPECT_TRUE(window()->action(CM_READ_RADIO)->isEnabled());
    EXPECT_FALSE(window()->action(CM_SAVE_ARCHIVE)->isEnabled());
    pretendRead();
    // Emitting aboutToShow again re-evaluates the rules, so Save Archive becomes enabled after the
    // pretended read. With no child window, the arrangement commands stay disabled.
    emit file->aboutToShow();
    EXPECT_TRUE(window()->action(CM_SAVE_ARCHIVE)->isEnabled());
    for (int id : {CM_CASCADE, CM_TILE, CM_ARRANGE_ICONS, CM_CLOSE_ALL})
        EXPECT_FALSE(client()->isCommandEnabled(id)) << id;
}

TEST_F(screenRulesTest, F1OpensTheHelpOfTheOpenScreen) {
    client()->contextHelp();
    ASSERT_NE(client()->helpViewer(), nullptr);
    // With no screen open, help shows context 0 on index.html.
    EXPECT_EQ(client()->helpViewer()->context(), 0);
    EXPECT_EQ(client()->helpViewer()->source().fileName(), "index.html");
    // Setting the number directly, without opening a screen, is enough: screen 2 gives context
    // 40002 and the high-power section of transmit-power.html.
    app->state().openScreenId = 2;
    client()->contextHelp();
    EXPECT_EQ(client()->helpViewer()->context(), 40002);
    EXPECT_EQ(client()->helpViewer()->source().fileName(), "transmit-power.html");
    EXPECT_EQ(client()->helpViewer()->source().fragment(), "high-power");
    EXPECT_EQ(client()->helpViewer()->topicTitle(), "Transmit power");
    app->state().openScreenId = 41; // the setup picture has no context, but a page
    client()->contextHelp();
    EXPECT_EQ(client()->helpViewer()->context(), 0);
    EXPECT_EQ(client()->helpViewer()->source().fragment(), "test-equipment");
    app->state().openScreenId = 0;
    // showHelp takes a command id directly, as F1 on a highlighted item does.
    client()->showHelp(CM_READ_RADIO); // F1 on a highlighted item
    EXPECT_EQ(client()->helpViewer()->topicTitle(), "Read Radio");
}

TEST_F(screenRulesTest, RadioInformationShowsWhatTheImageHolds) {
    QString serial, model;
    // The hook reads the fields and returns 1 in place of running the dialog. A dialog of another
    // type fails the EXPECT and is skipped.
    ui.onDialog = [&](QDialog& d) {
        auto* info = dynamic_cast<TRadioInfoDialog*>(&d);
        EXPECT_NE(info, nullptr);
        if (info) {
            serial = info->serialText();
            model = info->modelText();
            EXPECT_EQ(info->windowTitle(), "Radio Information");
        }
        return 1;
    };
    client()->runCommand(CM_RADIO_INFO);
    // With nothing read, the fields hold NULL padded to their widths: ten characters for the
    // serial and sixteen for the model.
    EXPECT_EQ(serial, "NULL      ");
    EXPECT_EQ(model, "NULL            ");
}

TEST_F(screenRulesTest, F1OnAHighlightedMenuItemOpensItsHelpInsteadOfTheCommand) {
    QMenu* file = window()->menu(MENU_FILE);
    file->popup(window()->mapToGlobal(QPoint(10, 20)));
    QApplication::processEvents();
    // setActiveAction highlights Read Radio without the keyboard, and sendEvent delivers F1
    // synchronously to the menu.
    file->setActiveAction(window()->action(CM_READ_RADIO));
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(file, &f1);
    EXPECT_FALSE(file->isVisible());
    ASSERT_NE(client()->helpViewer(), nullptr);
    EXPECT_EQ(client()->helpViewer()->context(), CM_READ_RADIO);
    EXPECT_FALSE(app->state().radioRead); // the command did not run
    // No message appeared, which confirms the read did not run.
    EXPECT_TRUE(ui.shown.empty());
}
