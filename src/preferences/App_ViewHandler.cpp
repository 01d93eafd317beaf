/*
 * Ties the view options to the main window's own widgets. No options are kept in fields: they are
 * read back each time from the toolbar and status bar visibility, the message area's look and the
 * media view. Loading reads three settings sections, with the current state as the default for
 * every missing key, and applies the result through the Set methods; saving writes the current
 * state. Each Set method does nothing when the options equal the current ones.
 */
#include "App_ViewHandler.h"

#include "App_MediaView.h"
#include "App_StatusBar.h"
#include "App_ViewDialog.h"
#include "Tovi_forms.h"
#include "Tovi_inifiles.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QToolBar>

namespace
{
// One section per group: window placement, bar visibility, message look.
const char* const FormSection = "ViewHandler.Form";
const char* const ControlSection = "ViewHandler.ControlOptions";
const char* const MessageSection = "ViewHandler.MessageOptions";
} // namespace

TViewHandler::TViewHandler(QMainWindow* window, QToolBar* toolbar, TSimpleStatusBar* statusBar,
                           QPlainTextEdit* messageArea, TMediaView* mediaView)
    : FWindow(window), FToolbar(toolbar), FStatusBar(statusBar), FMessageArea(messageArea),
      FMediaView(mediaView)
{
    // The default look too goes through the contrast check, whatever the palette.
    SetMessageLook(*FMessageArea, GetMessageLook(*FMessageArea));
}

TControlOptions TViewHandler::GetControlOptions() const
{
    // isHidden rather than isVisible, so the answer holds before the window is first shown.
    return {!FToolbar->isHidden(), !FStatusBar->isHidden()};
}

TMessageOptions TViewHandler::GetMessageOptions() const
{
    TMessageOptions options = GetMessageLook(*FMessageArea);
    options.ShowMedia = FMediaView->IsShowMedia();
    return options;
}

TViewOptions TViewHandler::GetViewOptions() const
{
    return {GetControlOptions(), GetMessageOptions()};
}

void TViewHandler::LoadSettings(TMemIniFile& settings)
{
    LoadForm(settings);
    LoadControlOptions(settings);
    LoadMessageOptions(settings);
}

void TViewHandler::LoadForm(const TMemIniFile& settings)
{
    // Each edge falls back to the current bounds when its key is missing.
    TRect bounds = GetFormNormalBounds(*FWindow);
    bounds.Left = settings.ReadInteger(FormSection, "Left", bounds.Left);
    bounds.Top = settings.ReadInteger(FormSection, "Top", bounds.Top);
    bounds.Right = settings.ReadInteger(FormSection, "Right", bounds.Right);
    bounds.Bottom = settings.ReadInteger(FormSection, "Bottom", bounds.Bottom);
    SetFormNormalBounds(*FWindow, bounds);
}

void TViewHandler::LoadControlOptions(const TMemIniFile& settings)
{
    // Missing keys keep the bars as they are now.
    TControlOptions options = GetControlOptions();
    options.ShowToolbar = settings.ReadBool(ControlSection, "ShowToolbar", options.ShowToolbar);
    options.ShowStatusBar =
        settings.ReadBool(ControlSection, "ShowStatusBar", options.ShowStatusBar);
    SetControlOptions(options);
}

void TViewHandler::LoadMessageOptions(const TMemIniFile& settings)
{
    TMessageOptions options = GetMessageOptions();
    options.BackgroundColor =
        settings.ReadInteger(MessageSection, "BackgroundColor", options.BackgroundColor);
    options.ForegroundColor =
        settings.ReadInteger(MessageSection, "ForegroundColor", options.ForegroundColor);
    // Called after both colours are read, so a white background with the window text colour or
    // black from older settings reverts to the desktop's colours.
    options.ForgetUnchosenColors();
    options.FontName = settings.ReadString(MessageSection, "FontName", options.FontName);
    // The styles are stored as text; a missing key falls back to the current styles through the
    // same conversion.
    options.FontStyles = FontStylesFromText(
        settings.ReadString(MessageSection, "FontStyles", FontStylesToText(options.FontStyles)));
    options.FontSize = settings.ReadInteger(MessageSection, "FontSize", options.FontSize);
    options.ShowMedia = settings.ReadBool(MessageSection, "ShowMedia", options.ShowMedia);
    // Applied through SetMessageOptions, so an unchanged look costs nothing.
    SetMessageOptions(options);
}

void TViewHandler::SaveSettings(TMemIniFile& settings)
{
    // Every save writes the placement and bar keys; the colour keys are the only ones that may be
    // skipped.
    const TRect bounds = GetFormNormalBounds(*FWindow);
    settings.WriteInteger(FormSection, "Left", bounds.Left);
    settings.WriteInteger(FormSection, "Top", bounds.Top);
    settings.WriteInteger(FormSection, "Right", bounds.Right);
    settings.WriteInteger(FormSection, "Bottom", bounds.Bottom);
    const TControlOptions controls = GetControlOptions();
    settings.WriteBool(ControlSection, "ShowToolbar", controls.ShowToolbar);
    settings.WriteBool(ControlSection, "ShowStatusBar", controls.ShowStatusBar);
    const TMessageOptions messages = GetMessageOptions();
    // Unchosen colours are not written: they follow the desktop's, light or dark.
    if (messages.HasChosenColors())
    {
        settings.WriteInteger(MessageSection, "BackgroundColor", messages.BackgroundColor);
        settings.WriteInteger(MessageSection, "ForegroundColor", messages.ForegroundColor);
    }
    settings.WriteString(MessageSection, "FontName", messages.FontName);
    settings.WriteString(MessageSection, "FontStyles", FontStylesToText(messages.FontStyles));
    settings.WriteInteger(MessageSection, "FontSize", messages.FontSize);
    settings.WriteBool(MessageSection, "ShowMedia", messages.ShowMedia);
}

void TViewHandler::SetControlOptions(const TControlOptions& options)
{
    Guard(CanSetControlOptions());
    // An equal set of options leaves the widgets alone.
    if (options == GetControlOptions())
        return;
    FToolbar->setVisible(options.ShowToolbar);
    FStatusBar->setVisible(options.ShowStatusBar);
}

bool TViewHandler::CanSetControlOptions()
{
    return true;
}

void TViewHandler::SetMessageOptions(const TMessageOptions& options)
{
    Guard(CanSetMessageOptions());
    if (options == GetMessageOptions())
        return;
    // SetMessageLook covers colours and font; ShowMedia goes to the media view separately.
    SetMessageLook(*FMessageArea, options);
    FMediaView->SetShowMedia(options.ShowMedia);
}

bool TViewHandler::CanSetMessageOptions()
{
    return true;
}

void TViewHandler::SetViewOptions(const TViewOptions& options)
{
    Guard(CanSetViewOptions());
    // Both parts are compared at once; each part's own Set compares again and skips if only the
    // other part changed.
    if (options == GetViewOptions())
        return;
    SetControlOptions(options.ControlOptions);
    SetMessageOptions(options.MessageOptions);
}

bool TViewHandler::CanSetViewOptions()
{
    // The whole set is allowed only if each part is.
    return CanSetControlOptions() && CanSetMessageOptions();
}

void TViewHandler::Customize()
{
    Guard(CanCustomize());
    TAppViewDialog& dialog = GetAppViewDialog();
    // The shared dialog is seeded with the current options on every run; cancelling aborts before
    // anything changes.
    dialog.Options = GetViewOptions();
    if (!dialog.Execute())
        Abort();
    SetViewOptions(dialog.Options);
}

bool TViewHandler::CanCustomize()
{
    return CanSetViewOptions();
}
