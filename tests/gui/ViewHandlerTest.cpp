// The bars, the message area's look and the Customize dialog, on a real main window.
#include "App_MainForm.h"
#include "App_MediaView.h"
#include "App_StatusBar.h"
#include "App_ViewDialog.h"
#include "App_ViewHandler.h"
#include "TempFolder.h"
#include "TestDesktop.h"
#include "Tovi_inifiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

#include <ostream>

// gtest uses this overload to print a TMessageOptions value when a comparison fails, showing every
// field instead of raw bytes.
void PrintTo(const TMessageOptions& options, std::ostream* stream)
{
    *stream << "{" << options.BackgroundColor << ", " << options.ForegroundColor << ", \""
            << options.FontName << "\", " << FontStylesToText(options.FontStyles) << ", "
            << options.FontSize << "}";
}

namespace
{
// Counts the changes of look that reach a widget.
class TLookChanges : public QObject
{
public:
    // The object has no parent and lives on the test's stack; Qt stops calling a filter that has
    // been destroyed.
    explicit TLookChanges(QWidget* widget) { widget->installEventFilter(this); }
    int Count = 0;

protected:
    // Palette and font changes and show/hide notifications each count as one change of look.
    // Returning false lets every event reach the widget unchanged.
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::PaletteChange || type == QEvent::FontChange ||
            type == QEvent::ShowToParent || type == QEvent::HideToParent)
            ++Count;
        return false;
    }
};

class ViewHandlerTest : public ::testing::Test
{
protected:
    // Action check states are brought into line with the bars before any test reads them.
    ViewHandlerTest() { FForm.UpdateAllActions(); }

    TViewHandler& View() { return *FForm.GetViewHandler(); }
    QPlainTextEdit& MessageArea() { return *FForm.findChild<QPlainTextEdit*>("MessageArea"); }
    QToolBar& Toolbar() { return *FForm.findChild<QToolBar*>(); }

    // Loads a Settings.ini holding the text into the window.
    void Load(const std::string& text)
    {
        FFolder.Write("Settings.ini", text);
        FForm.ExecuteSettingsLoad();
    }

    std::string Saved()
    {
        FForm.ExecuteSettingsSave();
        return TTempFolder::Read(FFolder.File("Settings.ini"));
    }

    // If the named control is not found, a failure naming it is recorded.
    template <typename T> static T& Control(QDialog& dialog, const char* name)
    {
        T* control = dialog.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }

    static QLabel& Sample(QDialog& dialog) { return Control<QLabel>(dialog, "SampleLabel"); }

    TTempFolder FFolder;
    TTestDesktop FDesktop;
    TScopedTestDesktop FScope{FDesktop};
    // Declared last, so the folder and the test desktop exist before the form reads its settings
    // path.
    TAppMainForm FForm{FFolder.File("Settings.ini")};
};
} // namespace

TEST_F(ViewHandlerTest, TogglesHideAndShowTheBarsIndependently)
{
    struct TCase
    {
        const char* Action;
        QWidget* Bar;
        QWidget* OtherBar;
        const char* OtherAction;
    };
    // Each case hides one bar and checks that the other bar and its action are untouched; the
    // second case swaps the roles.
    const TCase cases[] = {
        {"ViewToolbarAction", &Toolbar(), FForm.GetStatusBar(), "ViewStatusBarAction"},
        {"ViewStatusBarAction", FForm.GetStatusBar(), &Toolbar(), "ViewToolbarAction"},
    };
    for (const TCase& test : cases)
    {
        QAction* action = FForm.Action(test.Action);
        ASSERT_TRUE(action->isChecked());
        // UpdateAllActions follows each execute because the check state of an action is refreshed
        // only there.
        FForm.ExecuteAction(test.Action);
        FForm.UpdateAllActions();
        EXPECT_TRUE(test.Bar->isHidden());
        EXPECT_FALSE(action->isChecked());
        EXPECT_FALSE(test.OtherBar->isHidden());
        EXPECT_TRUE(FForm.Action(test.OtherAction)->isChecked());

        // The second toggle shows the bar again, so each case ends with both bars shown, as the
        // next case requires.
        FForm.ExecuteAction(test.Action);
        FForm.UpdateAllActions();
        EXPECT_FALSE(test.Bar->isHidden());
        EXPECT_TRUE(action->isChecked());
    }
}

TEST_F(ViewHandlerTest, DesignLookIsTheDefault)
{
    EXPECT_EQ(View().GetViewOptions(), TViewOptions());
    // The default background is taken from the application palette's Base role, not from a fixed
    // colour.
    EXPECT_EQ(MessageArea().palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(MessageArea().palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText));
    EXPECT_EQ(MessageArea().font().pointSize(), 12);
    // Colours nobody chose are not written, so they follow the desktop's next time.
    EXPECT_EQ(Saved().find("Color="), std::string::npos);
}

TEST_F(ViewHandlerTest, TheOldDefaultColoursStandForTheDesktopsAndOthersStay)
{
    struct TCase
    {
        const char* Colors;
        TColor Background;
        TColor Foreground;
    };
    // In the first two rows the old stored defaults are read as the desktop's window and
    // window-text colours; the other rows keep their colours as stored.
    const TCase cases[] = {
        {"BackgroundColor=16777215\r\nForegroundColor=-2147483640\r\n", clWindow, clWindowText},
        {"BackgroundColor=16777215\r\nForegroundColor=0\r\n", clWindow, clWindowText},
        {"BackgroundColor=16777215\r\nForegroundColor=255\r\n", clWhite, 255},
        {"BackgroundColor=0\r\nForegroundColor=16777215\r\n", clBlack, clWhite},
    };
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(test.Colors);
        Load(std::string("[ViewHandler.MessageOptions]\r\n") + test.Colors);
        EXPECT_EQ(View().GetMessageOptions().BackgroundColor, test.Background);
        EXPECT_EQ(View().GetMessageOptions().ForegroundColor, test.Foreground);
    }
}

TEST_F(ViewHandlerTest, SettingsRoundTripUnchanged)
{
    // A layout that differs from the defaults in every key; Saved() must then contain this exact
    // text, order and blank lines included.
    const std::string sections = "[ViewHandler.ControlOptions]\r\n"
                                 "ShowToolbar=0\r\n"
                                 "ShowStatusBar=1\r\n"
                                 "\r\n"
                                 "[ViewHandler.MessageOptions]\r\n"
                                 "BackgroundColor=65280\r\n"
                                 "ForegroundColor=16711680\r\n"
                                 "FontName=Serif\r\n"
                                 "FontStyles=1010\r\n"
                                 "FontSize=20\r\n"
                                 "ShowMedia=0\r\n"
                                 "\r\n";
    Load(sections);
    EXPECT_FALSE(FForm.GetMediaView()->IsShowMedia());
    EXPECT_TRUE(Toolbar().isHidden());
    // Red sits in the low byte: 65280 is 0x00FF00, so green is 255. 16711680 is 0xFF0000, so blue
    // is 255.
    EXPECT_EQ(MessageArea().palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(MessageArea().palette().color(QPalette::WindowText), QColor(0, 0, 255));
    const QFont font = MessageArea().font();
    EXPECT_EQ(font.family(), "Serif");
    // FontStyles=1010 sets bold and underline, in the order Bold, Italic, Underline, StrikeOut.
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_FALSE(font.strikeOut());
    EXPECT_EQ(font.pointSize(), 20);
    EXPECT_NE(Saved().find(sections), std::string::npos);
}

TEST_F(ViewHandlerTest, OnlyTheBackgroundKeyChangesOnlyTheBackground)
{
    Load("[ViewHandler.MessageOptions]\r\nBackgroundColor=255\r\n");
    TMessageOptions expected;
    expected.BackgroundColor = 255;
    EXPECT_EQ(View().GetMessageOptions(), expected);
    EXPECT_EQ(View().GetControlOptions(), TControlOptions());
    // 255 is 0x0000FF, red in the low byte, so the background is pure red.
    EXPECT_EQ(MessageArea().palette().color(QPalette::Window), QColor(255, 0, 0));
    // The text keeps the system's window-text colour, and is saved as that colour beside the
    // chosen background.
    EXPECT_NE(Saved().find("ForegroundColor=-2147483640\r\n"), std::string::npos);
}

TEST_F(ViewHandlerTest, FontStylesAreReadLeniently)
{
    struct TCase
    {
        const char* Text;
        TFontStyles Styles;
    };
    // Characters are read in the order Bold, Italic, Underline, StrikeOut, and any character other
    // than '0' sets its style: "x0y" gives bold and underline. Missing positions clear their
    // style, as the empty case shows, and a fifth character is ignored.
    const TCase cases[] = {
        {"1", {true, false, false, false}},      {"0111", {false, true, true, true}},
        {"", {false, false, false, false}},      {"x0y", {true, false, true, false}},
        {"00001", {false, false, false, false}},
    };
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(test.Text);
        TMessageOptions all;
        // All styles are set before each load, so the expected false values prove that the load
        // cleared them.
        all.FontStyles = {true, true, true, true};
        View().SetMessageOptions(all);
        Load(std::string("[ViewHandler.MessageOptions]\r\nFontStyles=") + test.Text + "\r\n");
        EXPECT_EQ(View().GetMessageOptions().FontStyles, test.Styles);
        const QFont font = MessageArea().font();
        EXPECT_EQ(font.bold(), test.Styles.Bold);
        EXPECT_EQ(font.italic(), test.Styles.Italic);
        EXPECT_EQ(font.underline(), test.Styles.Underline);
        EXPECT_EQ(font.strikeOut(), test.Styles.StrikeOut);
    }
}

TEST_F(ViewHandlerTest, UnusableFontSizeKeepsTheCurrentSize)
{
    // Text, zero, negative and very large sizes are all rejected, and the size stays at 12.
    for (const char* size : {"large", "0", "-5", "100000"})
    {
        SCOPED_TRACE(size);
        Load(std::string("[ViewHandler.MessageOptions]\r\nFontSize=") + size + "\r\n");
        EXPECT_EQ(View().GetMessageOptions().FontSize, 12);
        EXPECT_EQ(MessageArea().font().pointSize(), 12);
    }
}

TEST_F(ViewHandlerTest, SystemColoursShowThePaletteAndStayStored)
{
    // 5 is the window colour, 18 the button text; both keep their stored value.
    Load("[ViewHandler.MessageOptions]\r\nBackgroundColor=-2147483643\r\n"
         "ForegroundColor=-2147483630\r\n");
    EXPECT_EQ(MessageArea().palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(MessageArea().palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::ButtonText));
    const std::string saved = Saved();
    EXPECT_NE(saved.find("BackgroundColor=-2147483643\r\n"), std::string::npos);
    EXPECT_NE(saved.find("ForegroundColor=-2147483630\r\n"), std::string::npos);
}

TEST_F(ViewHandlerTest, ColourEncodingPutsRedInTheLowByte)
{
    // QColor(1, 2, 3) becomes 0x030201: red 1 in the low byte, blue 3 in the high byte.
    EXPECT_EQ(ColorFromQt(QColor(1, 2, 3)), 0x030201);
    EXPECT_EQ(ColorToQt(0x030201), QColor(1, 2, 3));
    EXPECT_EQ(ColorToQt(clWindowText), QApplication::palette().color(QPalette::WindowText));
}

TEST_F(ViewHandlerTest, CustomizeWithoutChangesTouchesNothing)
{
    TLookChanges changes(&MessageArea());
    TLookChanges toolbarChanges(&Toolbar());
    TViewOptions shown;
    FDesktop.OnDialog = [&](QDialog& dialog)
    {
        // The dialog is cast to its concrete type to read the options it was given.
        shown = static_cast<TAppViewDialog&>(dialog).Options;
        EXPECT_EQ(dialog.windowTitle(), "Customize");
        EXPECT_TRUE(Control<QCheckBox>(dialog, "ShowToolbarCheckBox").isChecked());
        EXPECT_EQ(Sample(dialog).text(), "\"Sample\" #1234567890");
        return true;
    };
    FForm.ExecuteAction("ViewCustomizeAction");
    EXPECT_EQ(shown, TViewOptions());
    // The system colour of the text stays a system colour: nothing was converted on the way.
    EXPECT_EQ(View().GetViewOptions(), TViewOptions());
    // No palette, font or visibility event reached the message area or the toolbar when nothing
    // was changed.
    EXPECT_EQ(changes.Count, 0);
    EXPECT_EQ(toolbarChanges.Count, 0);
}

TEST_F(ViewHandlerTest, CustomizeChangesOnlyWhatWasEdited)
{
    // The status bar is hidden from settings first, to check that an OK in Customize keeps it
    // hidden.
    Load("[ViewHandler.ControlOptions]\r\nShowStatusBar=0\r\n");
    QColor offered;
    FDesktop.OnColorDialog = [&](QColor& color)
    {
        offered = color;
        color = QColor(10, 20, 30);
        return true;
    };
    FDesktop.OnDialog = [&](QDialog& dialog)
    {
        Control<QPushButton>(dialog, "BackgroundColorButton").click();
        // The sample label takes the new colour while the dialog is still open.
        EXPECT_EQ(Sample(dialog).palette().color(QPalette::Window), QColor(10, 20, 30));
        return true;
    };
    FForm.ExecuteAction("ViewCustomizeAction");
    // The picker starts from the colour the default background shows as.
    EXPECT_EQ(offered, QColor(Qt::white));
    TViewOptions expected;
    expected.ControlOptions.ShowStatusBar = false;
    expected.MessageOptions.BackgroundColor = ColorFromQt(QColor(10, 20, 30));
    EXPECT_EQ(View().GetViewOptions(), expected);
    EXPECT_EQ(MessageArea().palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_TRUE(FForm.GetStatusBar()->isHidden());
    EXPECT_FALSE(Toolbar().isHidden());
}

TEST_F(ViewHandlerTest, CancelLeavesTheWindowAndTheNextUseStartsFromIt)
{
    FDesktop.OnColorDialog = [](QColor& color)
    {
        color = QColor(200, 0, 0);
        return true;
    };
    FDesktop.OnDialog = [&](QDialog& dialog)
    {
        Control<QPushButton>(dialog, "BackgroundColorButton").click();
        Control<QPushButton>(dialog, "ForegroundColorButton").click();
        Control<QCheckBox>(dialog, "ShowToolbarCheckBox").setChecked(false);
        return false;
    };
    TLookChanges changes(&MessageArea());
    // The dialog answers Cancel, so the action throws EAbort and none of the edits reach the
    // window.
    EXPECT_THROW(FForm.ExecuteAction("ViewCustomizeAction"), EAbort);
    EXPECT_EQ(changes.Count, 0);
    EXPECT_EQ(View().GetViewOptions(), TViewOptions());

    FDesktop.OnDialog = [&](QDialog& dialog)
    {
        // The second opening starts from the window's current options, not from the cancelled
        // edits.
        EXPECT_EQ(Sample(dialog).palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_TRUE(Control<QCheckBox>(dialog, "ShowToolbarCheckBox").isChecked());
        EXPECT_EQ(static_cast<TAppViewDialog&>(dialog).Options, View().GetViewOptions());
        return true;
    };
    FForm.ExecuteAction("ViewCustomizeAction");
    EXPECT_EQ(View().GetViewOptions(), TViewOptions());
}

TEST_F(ViewHandlerTest, CancelledPickersChangeNothingInTheDialog)
{
    // Each picker changes its value but answers Cancel; nothing from it may reach the options.
    FDesktop.OnColorDialog = [](QColor& color)
    {
        color = QColor(1, 1, 1);
        return false;
    };
    FDesktop.OnFontDialog = [](QFont& font)
    {
        font.setPointSize(40);
        return false;
    };
    FDesktop.OnDialog = [&](QDialog& dialog)
    {
        for (const char* button : {"BackgroundColorButton", "ForegroundColorButton", "FontButton"})
            Control<QPushButton>(dialog, button).click();
        return true;
    };
    FForm.ExecuteAction("ViewCustomizeAction");
    EXPECT_EQ(View().GetViewOptions(), TViewOptions());
}

TEST_F(ViewHandlerTest, FontPickerSetsTypefaceStylesAndSizeButNotColour)
{
    // The foreground is set before the font is picked, to show that the font picker leaves it
    // alone.
    Load("[ViewHandler.MessageOptions]\r\nForegroundColor=255\r\n");
    QFont offered;
    FDesktop.OnFontDialog = [&](QFont& font)
    {
        offered = font;
        font.setFamily("Serif");
        font.setItalic(true);
        font.setPointSize(16);
        return true;
    };
    FDesktop.OnDialog = [&](QDialog& dialog)
    {
        Control<QPushButton>(dialog, "FontButton").click();
        return true;
    };
    FForm.ExecuteAction("ViewCustomizeAction");
    // The picker is offered the current font: size 12, not italic.
    EXPECT_EQ(offered.pointSize(), 12);
    EXPECT_FALSE(offered.italic());
    TMessageOptions expected;
    expected.ForegroundColor = 255;
    expected.FontName = "Serif";
    expected.FontStyles.Italic = true;
    expected.FontSize = 16;
    EXPECT_EQ(View().GetMessageOptions(), expected);
    // Foreground 255 still shows as red after the font change.
    EXPECT_EQ(MessageArea().palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(ViewHandlerTest, FontPickerKeepsDefaultWhenTheTypefaceStays)
{
    FDesktop.OnFontDialog = [](QFont& font)
    {
        // The picker answers with the typeface the default stands for.
        font.setFamily(QFontInfo(font).family());
        font.setBold(true);
        return true;
    };
    FDesktop.OnDialog = [&](QDialog& dialog)
    {
        Control<QPushButton>(dialog, "FontButton").click();
        return true;
    };
    FForm.ExecuteAction("ViewCustomizeAction");
    // The picker returned the family that the default resolves to, so the option stays "Default"
    // rather than taking a fixed name, while the bold flag is still taken.
    EXPECT_EQ(View().GetMessageOptions().FontName, "Default");
    EXPECT_TRUE(View().GetMessageOptions().FontStyles.Bold);
}

TEST_F(ViewHandlerTest, DialogStartsOnTheFirstCheckBoxAndTabsInOrder)
{
    std::vector<std::string> order;
    QWidget* focused = nullptr;
    FDesktop.OnDialog = [&](QDialog& dialog)
    {
        focused = dialog.focusWidget();
        QWidget* widget = focused;
        // The focus chain is walked from the focused widget, and only widgets that take tab focus
        // are counted, up to eight.
        for (int i = 0; i < 8 && widget != nullptr; widget = widget->nextInFocusChain())
        {
            if (widget->focusPolicy() & Qt::TabFocus)
            {
                order.push_back(widget->objectName().toStdString());
                ++i;
            }
        }
        return false;
    };
    // The dialog answers Cancel, so the action throws EAbort after the focus order has been
    // recorded.
    EXPECT_THROW(FForm.ExecuteAction("ViewCustomizeAction"), EAbort);
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), "ShowToolbarCheckBox");
    EXPECT_EQ(order, (std::vector<std::string>{"ShowToolbarCheckBox", "ShowStatusBarCheckBox",
                                               "ShowMediaCheckBox", "BackgroundColorButton",
                                               "ForegroundColorButton", "FontButton", "OkButton",
                                               "CancelButton"}));
}
