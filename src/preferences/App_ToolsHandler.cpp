/*
 * Carries out the tools commands: opening a deck in an external editor or in the desktop's default
 * program for its type, copying the deck template to a file the user names, and editing the tools
 * options. Of the options only EditorFile is read from and written to the settings; the other
 * fields of TToolsOptions pass through here untouched. Each command and SetOptions first passes
 * its Can method to Guard, and every Can method here returns true. A cancelled dialog calls Abort,
 * so nothing after it runs.
 */
#include "App_ToolsHandler.h"

#include "App_ToolsDialog.h"
#include "Tovi_files.h"
#include "Tovi_inifiles.h"
#include "Tovi_programfiles.h"

namespace
{
const char* const OptionsSection = "ToolsHandler.Options";
const char* const EditorFileKey = "EditorFile";
} // namespace

TToolsHandler::TToolsHandler(std::string templateFileName)
    : FTemplateFileName(std::move(templateFileName))
{
    FSaveDialog.Title = "Create Template";
    FSaveDialog.Filter = "Text (*.txt)|*.txt|All (*.*)|*.*";
    FSaveDialog.FilterIndex = 1;
    FSaveDialog.OverwritePrompt = true;
}

std::string TToolsHandler::DefaultTemplateFileName()
{
    return ProgramFileName("Templates/Default.txt");
}

void TToolsHandler::LoadSettings(TMemIniFile& settings)
{
    // Starting from the current options keeps the fields that are not stored, and makes the
    // current editor the fallback when the key is missing.
    TToolsOptions options = FOptions;
    options.EditorFile = settings.ReadString(OptionsSection, EditorFileKey, options.EditorFile);
    // Going through the virtual SetOptions lets an override see loaded options exactly as it sees
    // edited ones.
    SetOptions(options);
}

void TToolsHandler::SaveSettings(TMemIniFile& settings)
{
    settings.WriteString(OptionsSection, EditorFileKey, FOptions.EditorFile);
}

void TToolsHandler::OpenWithEditor(const std::string& fileName)
{
    Guard(CanOpenWithEditor());
    // The deck's path goes over as one argument, so blanks in it need no quoting.
    const bool started = FOptions.EditorFile.empty()
                             ? Desktop().OpenDocument(fileName)
                             : Desktop().StartProgram(FOptions.EditorFile, {fileName});
    // A false result from either the desktop or the program start becomes an EHandlerError, so the
    // caller learns of it.
    if (!started)
        throw EHandlerError("The program could not open the deck with an editor.");
}

bool TToolsHandler::CanOpenWithEditor()
{
    return true;
}

void TToolsHandler::CreateTemplate()
{
    Guard(CanCreateTemplate());
    // Reset on every call, so the reused dialog suggests this name and not the path picked last
    // time.
    FSaveDialog.FileName = "Untitled.txt";
    // On cancel nothing is copied.
    if (!Desktop().ExecuteSaveDialog(FSaveDialog))
        Abort();
    CopyTemplate(FSaveDialog.FileName);
}

bool TToolsHandler::CanCreateTemplate()
{
    return true;
}

// Replaces an existing file (the dialog has asked); the copy writes through a temporary file,
// so a failed copy leaves no new file and no half-written one behind.
void TToolsHandler::CopyTemplate(const std::string& fileName) const
{
    try
    {
        FileCopy(FTemplateFileName, fileName, true);
    }
    catch (const EFileError& error)
    {
        // The file error becomes a handler error whose first sentence names what the command could
        // not do.
        throw EHandlerError(
            ReplaceFirstSentence(error, "The program could not create a template file."));
    }
}

void TToolsHandler::SetOptions(const TToolsOptions& options)
{
    Guard(CanSetOptions());
    FOptions = options;
}

bool TToolsHandler::CanSetOptions()
{
    return true;
}

void TToolsHandler::EditOptions()
{
    Guard(CanEditOptions());
    // The dialog is shown with a copy of the current options; they change only if it is accepted.
    TAppToolsDialog* dialog = GetAppToolsDialog();
    dialog->Options = FOptions;
    if (!dialog->Execute())
        Abort();
    // Applied through SetOptions so the same guard holds as for any other change.
    SetOptions(dialog->Options);
}

bool TToolsHandler::CanEditOptions()
{
    return true;
}
