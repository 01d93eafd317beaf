#include "App_CardSpeaker.h"
#include "CoreApplication.h"
#include "SpeechDispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// A speech-dispatcher of the test's own, whose log tells what the clients sent.
class PrivateSpeechDispatcher : public ::testing::Test
{
protected:
    TPrivateSpeechDispatcher Server;
    std::vector<QString> Notices;
    TCardSpeaker Speaker{"speechd"};

    void SetUp() override
    {
        EnsureCoreApplication();
        if (!TPrivateSpeechDispatcher::IsInstalled())
            GTEST_SKIP() << "speech-dispatcher is not installed";
        std::string error;
        ASSERT_TRUE(Server.Start(error)) << error;
        Speaker.OnNotice = [this](const QString& sentence) { Notices.push_back(sentence); };
    }

    std::string Log() const { return Server.Log(); }
    bool Logged(const std::string& text) const { return Server.Logged(text); }

    // The first text, heard or told about. Qt's speechd plugin may be missing: the speaker then
    // says so, as it should, and the test is skipped.
    void SpeakFirst(const char* text, const char* language)
    {
        Speaker.Speak(text, language);
        const std::string data = std::string("DATA:|") + text;
        WaitForSpeech([&] { return Logged(data) || !Notices.empty(); });
        if (!Notices.empty() && Notices.front().startsWith("Speech is not available"))
            GTEST_SKIP() << "Qt's speech-dispatcher plugin is not installed";
    }
};

TEST_F(PrivateSpeechDispatcher, SpeaksTheTextInTheLanguageAsked)
{
    SpeakFirst("Guten Morgen", "de");
    if (IsSkipped())
        return;
    EXPECT_TRUE(Logged("DATA:|Guten Morgen"));
    // The tag as Qt hands it on, with the script and region it takes the language to have.
    EXPECT_TRUE(Logged("SET SELF LANGUAGE de-Latn-DE")) << Log();
    Speaker.Speak(QString::fromUtf8("Bom dia, cora\u00e7\u00e3o"), "pt-BR");
    EXPECT_TRUE(WaitForSpeech([&] { return Logged("DATA:|Bom dia, cora\xC3\xA7\xC3\xA3o"); }));
    EXPECT_TRUE(Logged("SET SELF LANGUAGE pt")) << Log();
    EXPECT_TRUE(Notices.empty());
}

TEST_F(PrivateSpeechDispatcher, NoVoiceForALanguageIsSaidOnceAndTheDefaultReads)
{
    SpeakFirst("first", "tlh");
    if (IsSkipped())
        return;
    Speaker.Speak("second", "tlh");
    EXPECT_TRUE(WaitForSpeech([&] { return Logged("DATA:|second"); }));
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
        EXPECT_TRUE(WaitForSpeech([&] { return !notices.empty(); }));
        speaker.Speak("two", "en");
        speaker.Stop();
        speaker.Speak("three", "");
        // Nothing more is to come; a notice that did would arrive well within this.
        const auto end = std::chrono::steady_clock::now() + 300ms;
        WaitForSpeech([&] { return std::chrono::steady_clock::now() > end; });
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices.front().startsWith("Speech is not available, so the cards are not read "
                                           "aloud."));
}
} // namespace
