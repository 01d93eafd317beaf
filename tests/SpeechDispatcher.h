#pragma once

#include "TempFolder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Waits, handling the events that arrive meanwhile, until the check holds or two minutes
// has passed: the first speech of a busy machine's speech-dispatcher, and of a sanitizer
// build, takes many seconds.
inline bool WaitForSpeech(const std::function<bool()>& check)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;)
    {
        QCoreApplication::processEvents();
        if (check())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A speech-dispatcher of the test's own: its own socket and configuration, sound to ALSA's
// null device, everything the clients send in its log. Clients of this process find it
// while it runs.
class TPrivateSpeechDispatcher
{
public:
    TPrivateSpeechDispatcher() = default;
    TPrivateSpeechDispatcher(const TPrivateSpeechDispatcher&) = delete;
    TPrivateSpeechDispatcher& operator=(const TPrivateSpeechDispatcher&) = delete;
    ~TPrivateSpeechDispatcher()
    {
        if (FServer.state() == QProcess::NotRunning)
            return;
        qunsetenv("SPEECHD_ADDRESS");
        FServer.terminate();
        FServer.waitForFinished(5000);
    }

    static bool IsInstalled()
    {
        return !QStandardPaths::findExecutable("speech-dispatcher").isEmpty() &&
               std::filesystem::exists("/usr/lib/speech-dispatcher-modules");
    }

    // False, with what the server said, when it did not start.
    bool Start(std::string& error)
    {
        std::filesystem::create_directories(FFolder.Path() / "conf" / "modules");
        std::filesystem::create_directories(FFolder.Path() / "log");
        FFolder.Write("conf/modules/espeak-ng.conf", "");
        FFolder.Write("conf/speechd.conf", "CommunicationMethod \"unix_socket\"\n"
                                           "LogLevel 5\n"
                                           "AudioOutputMethod \"alsa\"\n"
                                           "AudioALSADevice \"null\"\n"
                                           "DefaultModule espeak-ng\n"
                                           "AddModule \"espeak-ng\" \"sd_espeak-ng\" "
                                           "\"espeak-ng.conf\"\n");
        const QString socket = QString::fromStdString(FFolder.File("speechd.sock"));
        if (const std::filesystem::path data = EspeakDataWithoutVariants(); !data.empty())
        {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("ESPEAK_DATA_PATH", QString::fromStdString(data.string()));
            FServer.setProcessEnvironment(environment);
        }
        FServer.start(QStandardPaths::findExecutable("speech-dispatcher"),
                      {"-s", "-t", "60", "-C", QString::fromStdString(FFolder.File("conf")), "-L",
                       QString::fromStdString(FFolder.File("log")), "-S", socket, "-P",
                       QString::fromStdString(FFolder.File("pid"))});
        if (!WaitForSpeech([&] { return std::filesystem::exists(socket.toStdString()); }))
        {
            error = FServer.readAllStandardError().toStdString();
            return false;
        }
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).toUtf8());
        return true;
    }

    std::string Log() const { return FFolder.Read(FFolder.File("log/speech-dispatcher.log")); }
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }

private:
    TTempFolder FFolder;
    QProcess FServer;

    // A copy of espeak-ng's data, by links, without the voices' variants; empty without the
    // data. With them the server lists every voice once with each variant, over ten thousand
    // lines, which the client library splits with a search from each line to the reply's end:
    // AddressSanitizer checks each search over the rest of the reply, and the first speech of a
    // sanitizer build then takes minutes. The voices and languages stay the same.
    std::filesystem::path EspeakDataWithoutVariants() const
    {
        namespace fs = std::filesystem;
        // Where distributions keep it: below /usr/share, /usr/lib or its multiarch folders.
        std::vector<fs::path> places = {"/usr/share", "/usr/lib"};
        for (const fs::directory_entry& entry : fs::directory_iterator("/usr/lib"))
            places.push_back(entry.path());
        const auto found =
            std::find_if(places.begin(), places.end(),
                         [](const fs::path& place)
                         { return fs::is_directory(place / "espeak-ng-data/voices"); });
        if (found == places.end())
            return {};
        const fs::path system = *found / "espeak-ng-data";
        const fs::path copy = FFolder.Path() / "espeak";
        for (const fs::path& folder : {fs::path(), fs::path("voices")})
        {
            fs::create_directories(copy / "espeak-ng-data" / folder);
            for (const fs::directory_entry& entry : fs::directory_iterator(system / folder))
                if (entry.path().filename() != "voices" && entry.path().filename() != "!v")
                    fs::create_symlink(entry.path(),
                                       copy / "espeak-ng-data" / folder / entry.path().filename());
        }
        return copy;
    }
};
