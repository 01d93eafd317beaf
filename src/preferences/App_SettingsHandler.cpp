/*
 * Loads and saves the settings file for every registered handler, including its own section that
 * holds the process's current folder. Load reads the file into each handler and keeps a baseline.
 * Save collects each handler's current values, merges them with that baseline and the file as it
 * stands under a lock, writes the result, and makes what it collected the new baseline.
 */
#include "App_SettingsHandler.h"

#include "Tovi_filelocks.h"
#include "Tovi_programfiles.h"

#include <filesystem>
#include <system_error>

namespace
{
const char* const SectionName = "SettingsHandler";
const char* const CurrentDirectoryKey = "CurrentDirectory";
} // namespace

TSettingsHandler::TSettingsHandler(std::string settingsFileName)
    : FFileName(std::move(settingsFileName))
{
}

std::string TSettingsHandler::DefaultFileName()
{
    // Computed once, on the first call.
    static const std::string fileName = UserFileName("Settings.ini");
    return fileName;
}

void TSettingsHandler::LoadSettings(TMemIniFile& settings)
{
    std::error_code error;
    // When the current folder cannot be read, current is empty and serves as the default.
    const std::string current = std::filesystem::current_path(error).string();
    const std::string folder = settings.ReadString(SectionName, CurrentDirectoryKey, current);
    // A folder that no longer exists is ignored.
    std::filesystem::current_path(folder, error);
}

void TSettingsHandler::SaveSettings(TMemIniFile& settings)
{
    std::error_code error;
    settings.WriteString(SectionName, CurrentDirectoryKey,
                         std::filesystem::current_path(error).string());
}

void TSettingsHandler::Load()
{
    Guard(CanLoad());
    std::error_code error;
    TMemIniFile settings{std::string()};
    // With no file, handlers read nothing, but Collect below still gathers their defaults into the
    // baseline.
    if (std::filesystem::exists(FFileName, error))
    {
        settings = TMemIniFile(FFileName);
        for (int i = 0; i < FHandlers.Count(); ++i)
            FHandlers.Items(i)->LoadSettings(settings);
    }
    // The values read, and the defaults for what the file lacks: a value that a handler
    // mended while reading it counts as changed, and is written.
    const TMemIniFile held = Collect();
    FBaseline = TMemIniFile::Merged(held, held, settings);
}

bool TSettingsHandler::CanLoad()
{
    return true;
}

void TSettingsHandler::Save()
{
    Guard(CanSave());
    TMemIniFile settings = Collect();
    // The lock covers both reading the file and writing it back, so another copy's save cannot
    // land between them.
    const TFileLock lock(FFileName);
    TMemIniFile::Merged(settings, FBaseline, TMemIniFile(FFileName)).UpdateFile();
    FBaseline = std::move(settings);
}

TMemIniFile TSettingsHandler::Collect() const
{
    TMemIniFile settings = TMemIniFile::Emptied(FFileName);
    for (int i = 0; i < FHandlers.Count(); ++i)
        FHandlers.Items(i)->SaveSettings(settings);
    return settings;
}

bool TSettingsHandler::CanSave()
{
    return true;
}

void TSettingsHandler::AddHandler(THandler* handler)
{
    FHandlers.Add(handler);
}
