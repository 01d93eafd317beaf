#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The path of a file beside the program file: the program's folder, a separator, the name.
std::string ProgramFileName(const std::string& relativeName);

// The path of Settings.ini, History.ini and the like: beside the program while its folder may be
// written (a portable copy), else in the user's configuration folder. The folder is chosen
// once, at the first call, and created when needed.
std::string UserFileName(const std::string& name);

// The rule behind UserFileName for the given folders: the program's folder when it may be
// written, else the configuration folder, which is created when missing.
std::string ChooseUserFolder(const std::string& programFolder, const std::string& configFolder);

// $XDG_CONFIG_HOME/orvanta, or ~/.config/orvanta when the variable is unset or not absolute.
std::string UserConfigFolder();

// The path of the learner's record and the like: beside Settings.ini while the program's
// folder may be written, else in the user's data folder. Chosen once, at the first call.
std::string UserDataFileName(const std::string& name);

// $XDG_DATA_HOME/orvanta, or ~/.local/share/orvanta when the variable is unset or not absolute.
std::string UserDataFolder();

// $HOME, or the user's home folder in the password database when HOME is unset or empty.
std::string HomeFolder();

// Qt text from the bytes of a deck or settings text: each line is judged on its own, read as
// UTF-8 when it is valid UTF-8 and as Windows-1252 otherwise (the code page such texts were
// written in on Windows), so no byte is ever lost to U+FFFD. Line breaks stay as they are.
// A line longer than lineLimit characters shows that many, then "…" and its full length.
class QString;
constexpr std::size_t NoLineLimit = std::string_view::npos;
QString TextToQt(std::string_view text, std::size_t lineLimit = NoLineLimit);
// UTF-8, as every text the program makes itself.
std::string TextFromQt(const QString& text);
// File names in the file system's encoding.
QString PathToQt(const std::string& path);
std::string PathFromQt(const QString& path);
