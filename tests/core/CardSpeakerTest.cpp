#include "App_CardSpeaker.h"
#include "CoreApplication.h"
#include "TempFolder.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// Waits, handling the notices that arrive meanwhile, until the check holds or ten seconds
// have passed.
bool WaitFor(const std::function<bool()>& check)
{
    const auto end = std::chrono::steady_clock::now() + 10s;
    for (;;)
    {
        QCoreApplication::processEvents();
        if (check())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

// A speech-dispatcher of the test's own: its own socket and configuration, sound to ALSA's
// null device, everything the clients send in its log.
class PrivateSpeechDispatcher : public ::testing::Test
{
protected:
    TTempFolder Folder;
    QProcess Server;
    std::vector<QString> Notices;

    void SetUp() override
    {
        EnsureCoreApplication();
        const QString program = QStandardPaths::findExecutable("speech-dispatcher");
        if (program.isEmpty() || !std::filesystem::exists("/usr/lib/speech-dispatcher-modules"))
            GTEST_SKIP() << "speech-dispatcher is not installed";
        std::filesystem::create_directories(Folder.Path() / "conf" / "modules");
        std::filesystem::create_directories(Folder.Path() / "log");
        Folder.Write("conf/modules/espeak-ng.conf", "");
        Folder.Write("conf/speechd.conf", "CommunicationMethod \"unix_socket\"\n"
                                          "LogLevel 5\n"
                                          "AudioOutputMethod \"alsa\"\n"
                                          "AudioALSADevice \"null\"\n"
                                          "DefaultModule espeak-ng\n"
                                          "AddModule \"espeak-ng\" \"sd_espeak-ng\" "
                                          "\"espeak-ng.conf\"\n");
        const QString socket = QString::fromStdString(Folder.File("speechd.sock"));
        Server.start(program, {"-s", "-t", "60", "-C", QString::fromStdString(Folder.File("conf")),
                               "-L", QString::fromStdString(Folder.File("log")), "-S", socket, "-P",
                               QString::fromStdString(Folder.File("pid"))});
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(socket.toStdString()); }))
            << Server.readAllStandardError().toStdString();
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).toUtf8());
    }

    void TearDown() override
    {
        qunsetenv("SPEECHD_ADDRESS");
        Server.terminate();
        Server.waitForFinished(5000);
    }

    std::string Log() const { return Folder.Read(Folder.File("log/speech-dispatcher.log")); }
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }

    void Listen(TCardSpeaker& speaker)
    {
        speaker.OnNotice = [this](const QString& sentence) { Notices.push_back(sentence); };
    }

    // The speechd plugin of Qt may be missing: the speaker then says so, as it should.
    void SkipWithoutPlugin()
    {
        if (!Notices.empty() && Notices.front().startsWith("Speech is not available"))
            GTEST_SKIP() << "Qt's speech-dispatcher plugin is not installed";
    }
};

TEST_F(PrivateSpeechDispatcher, SpeaksTheTextInTheLanguageAsked)
{
    TCardSpeaker speaker("speechd");
    Listen(speaker);
    speaker.Speak("Guten Morgen", "de");
    WaitFor([&] { return Logged("DATA:|Guten Morgen") || !Notices.empty(); });
    SkipWithoutPlugin();
    EXPECT_TRUE(Logged("DATA:|Guten Morgen"));
    // The tag as Qt hands it on, with the script and region it takes the language to have.
    EXPECT_TRUE(Logged("SET SELF LANGUAGE de-Latn-DE")) << Log();
    speaker.Speak(QString::fromUtf8("Bom dia, cora\u00e7\u00e3o"), "pt-BR");
    EXPECT_TRUE(WaitFor([&] { return Logged("DATA:|Bom dia, cora\xC3\xA7\xC3\xA3o"); }));
    EXPECT_TRUE(Logged("SET SELF LANGUAGE pt")) << Log();
    EXPECT_TRUE(Notices.empty());
}

TEST_F(PrivateSpeechDispatcher, NoVoiceForALanguageIsSaidOnceAndTheDefaultReads)
{
    TCardSpeaker speaker("speechd");
    Listen(speaker);
    speaker.Speak("first", "tlh");
    WaitFor([&] { return Logged("DATA:|first") || !Notices.empty(); });
    SkipWithoutPlugin();
    speaker.Speak("second", "tlh");
    EXPECT_TRUE(WaitFor([&] { return Logged("DATA:|second"); }));
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_EQ(Notices.front(),
              "There is no voice for the language tlh, so the default voice reads it.");
}

TEST(CardSpeaker, WithoutSpeechItSaysSoOnceAndGoesOnSilently)
{
    EnsureCoreApplication();
    std::vector<QString> notices;
    {
        TCardSpeaker speaker("no such engine");
        speaker.OnNotice = [&](const QString& sentence) { notices.push_back(sentence); };
        speaker.Speak("one", "en");
        EXPECT_TRUE(WaitFor([&] { return !notices.empty(); }));
        speaker.Speak("two", "en");
        speaker.Stop();
        speaker.Speak("three", "");
        // Nothing more is to come; a notice that did would arrive well within this.
        const auto end = std::chrono::steady_clock::now() + 300ms;
        WaitFor([&] { return std::chrono::steady_clock::now() > end; });
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices.front().startsWith("Speech is not available, so the cards are not read "
                                           "aloud."));
}
} // namespace
