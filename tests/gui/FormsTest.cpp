// A window's restored rectangle reads back as it was set, whatever the window's state.
#include "App_MainForm.h"
#include "TempFolder.h"
#include "TestDesktop.h"
#include "Tovi_exceptions.h"
#include "Tovi_forms.h"
#include "Tovi_inifiles.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <climits>
#include <gtest/gtest.h>

// Readable rectangles in failure messages.
void PrintTo(const TRect& rect, std::ostream* stream)
{
    *stream << "{" << rect.Left << ", " << rect.Top << ", " << rect.Right << ", " << rect.Bottom
            << "}";
}

namespace
{
// Rectangles that fit the offscreen screen (800 x 600) well enough: kept exactly.
const TRect Rectangles[] = {
    {100, 80, 600, 480},
    {-150, 40, 350, 380},  // partly off the screen, its title reachable
    {500, 300, 1000, 700}, // beyond the right and bottom edges, its title reachable
};

// TRect's Right and Bottom lie one past the last pixel, so they are compared with left plus width.
// For example, {100, 80, 600, 480} is a 500 x 400 window. QRect::right() would be one less.
void ExpectGeometry(const QWidget& form, const TRect& bounds)
{
    const QRect geometry = form.geometry();
    EXPECT_EQ(geometry.left(), bounds.Left);
    EXPECT_EQ(geometry.top(), bounds.Top);
    EXPECT_EQ(geometry.left() + geometry.width(), bounds.Right);
    EXPECT_EQ(geometry.top() + geometry.height(), bounds.Bottom);
}
} // namespace

TEST(FormsTest, SetThenGetGivesTheSameRectangle)
{
    // Bounds must hold whether they are set before the window is shown or after. Each case uses a
    // fresh window, so no case inherits an earlier case's geometry.
    for (bool shown : {false, true})
    {
        for (const TRect& bounds : Rectangles)
        {
            SCOPED_TRACE(testing::Message() << "shown " << shown << ", left " << bounds.Left);
            QMainWindow form;
            if (shown)
                form.show();
            SetFormNormalBounds(form, bounds);
            EXPECT_EQ(GetFormNormalBounds(form), bounds);
            ExpectGeometry(form, bounds);
            // Setting the restored rectangle alone must not maximise or minimise the window.
            EXPECT_EQ(GetFormPlacement(form).ShowState, Qt::WindowNoState);
        }
    }
}

TEST(FormsTest, AbsurdRectanglesGiveAWindowWhollyOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The extents here overflow int, are empty, or run backwards ({50, 60, 10, 20} has Right below
    // Left). The others lie off the screen or exceed it. For each one, the window must end up
    // wholly inside the available area.
    const TRect absurd[] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {-32767, -32767, 0, 0},
        {50, 60, 10, 20},
        {1000, 900, 1500, 1300},   // wholly beyond the right and bottom edges
        {100, -400, 500, 100},     // title above the screen
        {100, 100, 100000, 90000}, // larger than the screen
    };
    for (const TRect& bounds : absurd)
    {
        SCOPED_TRACE(testing::Message() << "left " << bounds.Left << ", top " << bounds.Top);
        QMainWindow form;
        SetFormNormalBounds(form, bounds);
        const QRect placed = form.geometry();
        EXPECT_GE(placed.left(), screen.left());
        EXPECT_GE(placed.top(), screen.top());
        EXPECT_LE(placed.left() + placed.width(), screen.left() + screen.width());
        EXPECT_LE(placed.top() + placed.height(), screen.top() + screen.height());
        // What is read back is where the window really is, so it is saved as it is.
        ExpectGeometry(form, GetFormNormalBounds(form));
        // A second round trip must change nothing, so saving and restoring an adjusted rectangle
        // is stable.
        const TRect once = GetFormNormalBounds(form);
        SetFormNormalBounds(form, once);
        EXPECT_EQ(GetFormNormalBounds(form), once);
    }
}

// The window is never shown, yet reading its placement leaves it with a native window and reports
// the 300 x 200 size it was given.
TEST(FormsTest, WindowIsCreatedForItsPlacement)
{
    QMainWindow form;
    form.resize(300, 200);
    const TRect bounds = GetFormNormalBounds(form);
    EXPECT_NE(form.windowHandle(), nullptr);
    EXPECT_EQ(bounds.Right - bounds.Left, 300);
    EXPECT_EQ(bounds.Bottom - bounds.Top, 200);
}

TEST(FormsTest, MaximisedWindowStaysMaximisedAndRestoresToTheNewRectangle)
{
    QMainWindow form;
    // setGeometry takes x, y, width and height, so the restored rectangle reads as {50, 60, 350,
    // 260}.
    form.setGeometry(50, 60, 300, 200);
    form.showMaximized();
    // Lets the maximise take effect before isMaximized is checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.isMaximized());
    EXPECT_EQ(GetFormNormalBounds(form), (TRect{50, 60, 350, 260}));

    const TRect bounds{120, 110, 520, 410};
    // Setting bounds on a maximised window changes only the rectangle it restores to. The window
    // stays maximised until showNormal, and then it lands on these bounds.
    SetFormNormalBounds(form, bounds);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isMaximized());
    EXPECT_TRUE(GetFormPlacement(form).ShowState.testFlag(Qt::WindowMaximized));
    EXPECT_EQ(GetFormNormalBounds(form), bounds);

    form.showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.isMaximized());
    ExpectGeometry(form, bounds);
}

TEST(FormsTest, PlacementKeepsTheShowState)
{
    QMainWindow form;
    form.show();
    // Starting from the read placement keeps its other fields; only the show state and the
    // restored rectangle change.
    TWindowPlacement placement = GetFormPlacement(form);
    placement.ShowState = Qt::WindowMaximized;
    placement.NormalPosition = {10, 20, 410, 320};
    SetFormPlacement(form, placement);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isMaximized());
    EXPECT_EQ(GetFormNormalBounds(form), placement.NormalPosition);
}

TEST(FormsTest, ChildWidgetHasNoPlacement)
{
    QMainWindow form;
    QWidget child(&form);
    // Runs a call that must throw EInvalidOperation with the given message. The call fails the
    // test if nothing is thrown; any other exception type escapes and fails it too.
    auto expectMessage = [](auto call, const char* message)
    {
        try
        {
            call();
            ADD_FAILURE() << "no error";
        }
        catch (const EInvalidOperation& error)
        {
            EXPECT_EQ(error.Message(), message);
        }
    };
    // Setting only the bounds reports the same error as reading, while SetFormPlacement reports
    // its own.
    const char* getMessage = "The program could not get the placement of the form.";
    expectMessage([&] { GetFormPlacement(child); }, getMessage);
    expectMessage([&] { GetFormNormalBounds(child); }, getMessage);
    expectMessage([&] { SetFormNormalBounds(child, {0, 0, 10, 10}); }, getMessage);
    expectMessage([&] { SetFormPlacement(child, {}); },
                  "The program could not set the placement of the form.");
}

// The form saves its restored rectangle under the ViewHandler.Form section of Settings.ini.
// Closing it while maximised must still write the rectangle set before maximising. The inner block
// destroys the first form before the file is read.
TEST(FormsTest, MainWindowClosedMaximisedSavesItsRestoredRectangle)
{
    TTempFolder folder;
    TTestDesktop desktop;
    TScopedTestDesktop scope(desktop);
    const std::string fileName = folder.File("Settings.ini");
    const TRect bounds{70, 90, 640, 520};
    {
        // The same sequence is used at both starts: actions updated, settings loaded, then shown.
        TAppMainForm form(fileName);
        form.UpdateAllActions();
        form.ExecuteSettingsLoad();
        form.show();
        SetFormNormalBounds(form, bounds);
        form.showMaximized();
        QCoreApplication::processEvents();
        ASSERT_TRUE(form.close());
    }
    TMemIniFile settings(fileName);
    EXPECT_EQ(settings.ReadInteger("ViewHandler.Form", "Left", 0), bounds.Left);
    EXPECT_EQ(settings.ReadInteger("ViewHandler.Form", "Top", 0), bounds.Top);
    EXPECT_EQ(settings.ReadInteger("ViewHandler.Form", "Right", 0), bounds.Right);
    EXPECT_EQ(settings.ReadInteger("ViewHandler.Form", "Bottom", 0), bounds.Bottom);

    // The next start places the window there, and a start and close later the numbers stay.
    TAppMainForm form(fileName);
    form.UpdateAllActions();
    form.ExecuteSettingsLoad();
    form.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.isMaximized());
    ExpectGeometry(form, bounds);
    // The whole file is compared before and after the second close, so a start and close without a
    // change must write back identical values.
    const std::string before = TTempFolder::Read(fileName);
    ASSERT_TRUE(form.close());
    EXPECT_EQ(TTempFolder::Read(fileName), before);
}

namespace
{
// A dialog larger than the small main window at the screen's corner stays on the screen.
TEST(FormsTest, DialogCentredOnAWindowAtTheCornerStaysOnTheScreen)
{
    QMainWindow window;
    window.setGeometry(0, 0, 200, 100);
    // The main window is set globally, so it is cleared right after centring. Otherwise later
    // tests would see this window, which is destroyed when the test ends.
    TDesktop::SetMainWindow(&window);
    QDialog dialog;
    // The window's centre is (100, 50). Centring a 600 x 400 dialog on it would put the dialog's
    // corner at (-200, -150), so the test expects it pulled back within the available area.
    dialog.setMinimumSize(600, 400);
    CentreOnMainWindow(dialog);
    TDesktop::SetMainWindow(nullptr);
    const QRect area = window.screen()->availableGeometry();
    EXPECT_GE(dialog.x(), area.left());
    EXPECT_GE(dialog.y(), area.top());
}
} // namespace
