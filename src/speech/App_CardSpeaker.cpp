#include "App_CardSpeaker.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QTextToSpeech>
#include <QThread>

#include <atomic>
#include <mutex>
#include <utility>

// What the speaker and its thread share: the object that takes notices back to the speaker's
// thread (gone once the speaker is), and the number of the newest request.
struct TCardSpeaker::TShared
{
    std::mutex Lock;
    QObject* Home = nullptr;
    std::function<void(const QString&)>* Notice = nullptr;
    std::atomic<unsigned> Latest{0};

    void Tell(const QString& sentence)
    {
        const std::lock_guard<std::mutex> hold(Lock);
        if (!Home)
            return;
        QMetaObject::invokeMethod(
            Home,
            [notice = Notice, sentence]
            {
                if (*notice)
                    (*notice)(sentence);
            },
            Qt::QueuedConnection);
    }
};

// Lives on the speaker's thread; the engine is made there on first use.
class TCardSpeaker::TWorker : public QObject
{
public:
    TWorker(QString engine, std::shared_ptr<TShared> shared)
        : FEngineName(std::move(engine)), FShared(std::move(shared))
    {
    }

    void Say(unsigned request, const QString& text, const QString& language)
    {
        if (request != FShared->Latest || !Ready())
            return;
        FSpeech->stop();
        UseLanguage(language);
        FSpeech->say(text);
    }

    void Halt()
    {
        if (FSpeech)
            FSpeech->stop();
    }

private:
    QString FEngineName;
    std::shared_ptr<TShared> FShared;
    std::unique_ptr<QTextToSpeech> FSpeech;
    QLocale FDefaultLocale;
    bool FFailed = false;
    QSet<QString> FToldLanguages;

    bool Ready()
    {
        if (FFailed)
            return false;
        if (FSpeech)
            return true;
        FSpeech = FEngineName.isEmpty() ? std::make_unique<QTextToSpeech>()
                                        : std::make_unique<QTextToSpeech>(FEngineName);
        // A failure later on (speech-dispatcher gone) ends the reading as well.
        connect(FSpeech.get(), &QTextToSpeech::errorOccurred, this, [this] { Fail(); });
        if (FSpeech->state() == QTextToSpeech::Error)
            Fail();
        else
            FDefaultLocale = FSpeech->locale();
        return !FFailed;
    }

    void Fail()
    {
        if (std::exchange(FFailed, true))
            return;
        FShared->Tell(QStringLiteral("Speech is not available, so the cards are not read aloud. "
                                     "Speech Dispatcher may be missing or not running."));
    }

    // A voice of that language, of its region where there is one; the default voice when the
    // engine has none, said once for each language.
    void UseLanguage(const QString& language)
    {
        const QLocale wanted(language);
        const QList<QLocale> locales = FSpeech->availableLocales();
        const QLocale* chosen = nullptr;
        for (const QLocale& locale : locales)
            if (locale.language() == wanted.language() &&
                (!chosen || locale.territory() == wanted.territory()))
                chosen = &locale;
        if (language.isEmpty() || wanted.language() == QLocale::C || !chosen)
        {
            if (!language.isEmpty() && !FToldLanguages.contains(language))
            {
                FToldLanguages.insert(language);
                FShared->Tell(QStringLiteral("There is no voice for the language %1, so the "
                                             "default voice reads it.")
                                  .arg(language));
            }
            if (FSpeech->locale() != FDefaultLocale)
                FSpeech->setLocale(FDefaultLocale);
            return;
        }
        const QLocale target = chosen->territory() == wanted.territory() ? wanted : *chosen;
        if (FSpeech->locale() != target)
            FSpeech->setLocale(target);
    }
};

TCardSpeaker::TCardSpeaker(QString engine)
    : FEngine(std::move(engine)), FShared(std::make_shared<TShared>())
{
    FShared->Home = new QObject;
    FShared->Notice = &OnNotice;
}

TCardSpeaker::~TCardSpeaker()
{
    {
        const std::lock_guard<std::mutex> hold(FShared->Lock);
        delete FShared->Home;
        FShared->Home = nullptr;
    }
    if (!FThread)
        return;
    // The worker and its engine go on their own thread, which then ends.
    QMetaObject::invokeMethod(
        FWorker,
        [worker = FWorker]
        {
            delete worker;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // A thread stuck in making the engine is left behind rather than waited for.
    if (FThread->wait(2000))
        delete FThread;
}

void TCardSpeaker::StartWorker()
{
    FThread = new QThread;
    FThread->setObjectName(QStringLiteral("CardSpeaker"));
    FWorker = new TWorker(FEngine, FShared);
    FWorker->moveToThread(FThread);
    FThread->start();
}

void TCardSpeaker::Speak(const QString& text, const QString& language)
{
    if (!FThread)
        StartWorker();
    const unsigned request = ++FShared->Latest;
    QMetaObject::invokeMethod(
        FWorker,
        [worker = FWorker, request, text, language] { worker->Say(request, text, language); },
        Qt::QueuedConnection);
}

void TCardSpeaker::Stop()
{
    if (!FThread)
        return;
    ++FShared->Latest;
    QMetaObject::invokeMethod(
        FWorker, [worker = FWorker] { worker->Halt(); }, Qt::QueuedConnection);
}

bool TCardSpeaker::IsScreenReaderRunning()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
    // A bus that does not answer soon is taken for no screen reader.
    const QDBusMessage reply = bus.call(ask, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}
