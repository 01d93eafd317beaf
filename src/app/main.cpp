#include "App_Application.h"
#include "App_CommandLine.h"
#include "App_ErrorBox.h"
#include "App_ImportOption.h"
#include "App_MainForm.h"
#include "App_OptimizeOption.h"
#include "App_Product.h"
#include "Tovi_files.h"
#include "Tovi_quitsignals.h"
#include "Tovi_random.h"

#include <QApplication>
#include <QIcon>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The bytes as given: a file name need not be valid in the locale's encoding. Loading the
// settings changes the current folder, so a relative name is made absolute against the folder
// the program was started in, here and only here, before anything else runs.
std::vector<std::string> CommandLineFiles(const std::vector<std::string>& arguments)
{
    std::vector<std::string> files;
    for (const std::string& argument : arguments)
        files.push_back(AbsolutePath(argument));
    return files;
}
} // namespace

int main(int argc, char* argv[])
{
    // Help, version, mistakes, an import and a fit need no display, so the command line is read
    // first.
    TCommandLine commandLine(ProductName, ProductVersion);
    TImportOption::AddTo(commandLine);
    TOptimizeOption::AddTo(commandLine);
    commandLine.Parse(TCommandLine::Arguments(argc, argv));
    if (const auto status = commandLine.Respond(std::cout, std::cerr))
        return *status;
    if (const auto status = TImportOption::Execute(commandLine, std::cout, std::cerr))
        return *status;
    if (const auto status = TOptimizeOption::Execute(commandLine, std::cout, std::cerr))
        return *status;
    // The toolkit sees only the program's name: a deck given after "--" must not be taken
    // for one of its own options.
    int toolkitArgc = 1;
    Q_INIT_RESOURCE(App_Images);
    TApplication application(toolkitArgc, argv);
    try
    {
        QApplication::setApplicationName(ProductName);
        QApplication::setApplicationVersion(ProductVersion);
        // Lets the desktop match the windows to the menu entry and its icon.
        QGuiApplication::setDesktopFileName(ProductDesktopId);
        QApplication::setWindowIcon(QIcon(":/images/orvanta.svg"));
        const std::vector<std::string> files = CommandLineFiles(commandLine.GetFiles());
        auto form = std::make_unique<TAppMainForm>();
        form->SetCommandLine(files);
        RandSeed(TimeOfDayMilliseconds());
        // A Settings.ini that cannot be used must not lock the user out: its error shows once
        // and the program starts with its defaults; closing tries to save as always.
        try
        {
            form->ExecuteSettingsLoad();
        }
        catch (...)
        {
            ShowException(std::current_exception());
        }
        form->show();
        // A logout or Ctrl+C closes the window as Exit does, without asking.
        TQuitSignals quitSignals;
        quitSignals.OnQuit = [&form](TObject*) { form->CloseWithoutAsking(); };
        QApplication::exec();
    }
    catch (...)
    {
        ShowException(std::current_exception());
    }
    return 0;
}
