#pragma once

#include <QString>

#include <functional>
#include <memory>

class QThread;

// Reads card texts aloud through Qt TextToSpeech (speech-dispatcher on Linux). The speech
// engine is made and used on a thread of its own, on the first Speak: its making can hang
// while speech-dispatcher is stuck, and the window must not. Speak never blocks and never
// throws. A newer Speak stops the one before; texts asked for while the engine is stuck are
// dropped but for the last. What goes wrong is told once through OnNotice, on the thread
// that made the speaker, and the drill goes on silently: no engine ("Speech is not
// available..."), or no voice for a language (the default voice reads it).
//
//   TCardSpeaker speaker;
//   speaker.OnNotice = [&](const QString& sentence) { view.AddMessage(sentence); };
//   if (options.ReadAloud && !TCardSpeaker::IsScreenReaderRunning())
//       speaker.Speak(questionText, about.QuestionLanguage);   // when the question shows
//   speaker.Speak(answerText, about.AnswerLanguage);           // when the answer shows
class TCardSpeaker
{
public:
    // engine: a Qt TextToSpeech engine name ("speechd", "mock"); empty for Qt's default.
    explicit TCardSpeaker(QString engine = {});
    ~TCardSpeaker();
    TCardSpeaker(const TCardSpeaker&) = delete;
    TCardSpeaker& operator=(const TCardSpeaker&) = delete;

    std::function<void(const QString& sentence)> OnNotice;

    // Reads the text with a voice of the language (a BCP 47 tag such as "de" or "pt-BR";
    // empty for the default voice).
    void Speak(const QString& text, const QString& language);
    void Stop();

    // Whether a screen reader says it is running (AT-SPI's org.a11y.Status
    // ScreenReaderEnabled, on the session bus); false when that cannot be asked.
    static bool IsScreenReaderRunning();

private:
    class TWorker;
    struct TShared;
    QString FEngine;
    std::shared_ptr<TShared> FShared;
    QThread* FThread = nullptr;
    TWorker* FWorker = nullptr;

    void StartWorker();
};
