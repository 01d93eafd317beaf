#include "App_DeckSession.h"

#include "App_Cards.h"
#include "App_Data.h"
#include "Tovi_desktop.h"
#include "Tovi_exceptions.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QTimer>

#include <filesystem>

namespace
{
// Milliseconds a change in the sync folder waits for the next before the folder is merged.
constexpr int MergeDelay = 500;

void SayToUser(const std::string& message)
{
    Desktop().ShowMessage(message);
}

TWallClock WallClock(TWallClock clock)
{
    if (clock)
        return clock;
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}
} // namespace

TDeckSession::TDeckSession(const std::string& progressFileName, TWallClock clock)
    : FProgress(std::make_unique<TDeckProgress>(progressFileName, WallClock(std::move(clock)))),
      FCarrier(*FProgress)
{
    // Said once, whatever it interrupts; the drill goes on.
    FProgress->OnNotice = SayToUser;
    FCarrier.OnNotice = SayToUser;
    FCarrier.OnCarried = [this]
    {
        if (OnRecordChanged)
            OnRecordChanged();
    };
}

TDeckSession::~TDeckSession()
{
    DetachSync();
}

void TDeckSession::Open(const std::string& path)
{
    // Stamped from the very bytes the deck is read from: the file is read once, and a change
    // after the read shows as one.
    const std::shared_ptr<TPageBuffer> bytes = TNimbaEntries::ReadFile(path);
    const TDeckFileStamp stamp = TDeckFileStamp::Of(path, bytes->View());
    auto deck = std::make_unique<TNimbaDeck>();
    deck->LoadFromBytes(path, bytes);
    FCarrier.Stop();
    FProgress->SetDeck(nullptr);
    FDeck = std::move(deck);
    FStamp = stamp;
    Track(false);
}

void TDeckSession::Track(bool carryNow)
{
    FProgress->SetDeck(FDeck.get());
    AttachSync();
    Merge();
    FCarrier.Carry(carryNow);
}

void TDeckSession::AddAliases(const std::vector<TCardAlias>& aliases)
{
    TProgressRecord* record = FProgress->GetRecord();
    if (aliases.empty() || !record || !FProgress->IsKept())
        return;
    // The edit's reload carries over what was left to carry.
    FCarrier.Stop();
    record->AddAliases(aliases, GetFileName(), FProgress->Now());
}

std::vector<int> TDeckSession::Reload(const TDeckFileStamp& stamp)
{
    TNimbaDeck deck;
    deck.LoadFromFile(GetFileName());
    FStamp = stamp;
    FCarrier.Stop();
    FProgress->SetDeck(nullptr);
    std::vector<int> moved = FDeck->Follow(deck);
    Track(true);
    return moved;
}

void TDeckSession::Close()
{
    FCarrier.Stop();
    FStamp = {};
    FProgress->SetDeck(nullptr);
    FDeck.reset();
}

const std::string& TDeckSession::GetFileName() const
{
    static const std::string none;
    return FDeck ? FDeck->GetFileName() : none;
}

std::string TDeckSession::PagePath(const std::string& fileName) const
{
    std::filesystem::path path(fileName);
    if (path.is_relative() && IsOpen())
        path = (std::filesystem::path(GetFileName()).parent_path() / path).lexically_normal();
    return path.string();
}

void TDeckSession::SetSync(const std::string& folder, int targetRecall)
{
    FTargetRecall = targetRecall;
    if (folder != FSyncFolder)
        DetachSync();
    FSyncFolder = folder;
    AttachSync();
    if (FSync)
    {
        FSync->SetTargetRecall(FTargetRecall / 100.0);
        Merge();
    }
}

void TDeckSession::AttachSync()
{
    TProgressRecord* record = FProgress->GetRecord();
    if (FSyncFolder.empty() || !record || !FProgress->CanKeep())
    {
        DetachSync();
        return;
    }
    if (FSync && FSyncRecord == record && record->OnWritten)
        return;
    DetachSync();
    try
    {
        FSync = std::make_unique<TSyncFolder>(record->GetFileName(), FSyncFolder);
    }
    catch (const EError& error)
    {
        SyncFailed(error.Message());
        return;
    }
    FSync->OnNotice = SayToUser;
    FSync->SetTargetRecall(FTargetRecall / 100.0);
    FSyncRecord = record;
    record->OnWritten = [this] { Publish(); };
    WatchFolder();
    Publish();
}

// The record a detached folder worked on may be gone already: only the one in use is touched.
void TDeckSession::DetachSync()
{
    TProgressRecord* record = FProgress->GetRecord();
    if (record && record == FSyncRecord)
        record->OnWritten = nullptr;
    FSyncRecord = nullptr;
    FWatcher.reset();
    FMergeLater.reset();
    FSync.reset();
}

// Sync tools put a log in place by renaming, which the folder's watch sees; the logs are
// watched too for a tool that writes them in place.
void TDeckSession::WatchFolder()
{
    FMergeLater = std::make_unique<QTimer>();
    FMergeLater->setSingleShot(true);
    FMergeLater->setInterval(MergeDelay);
    QObject::connect(FMergeLater.get(), &QTimer::timeout, [this] { Merge(); });
    FWatcher = std::make_unique<QFileSystemWatcher>();
    const auto changed = [this] { FMergeLater->start(); };
    QObject::connect(FWatcher.get(), &QFileSystemWatcher::directoryChanged, changed);
    QObject::connect(FWatcher.get(), &QFileSystemWatcher::fileChanged, changed);
    FWatcher->addPath(QString::fromStdString(FSyncFolder));
}

int TDeckSession::Merge()
{
    if (!FSync)
        return 0;
    return FCarrier.AroundWrite([this] { return MergeFolder(); });
}

int TDeckSession::MergeFolder()
{
    int rebuilt = 0;
    try
    {
        rebuilt = FSync->Merge();
    }
    catch (const EError& error)
    {
        SyncFailed(error.Message());
        return 0;
    }
    FSyncFailure.clear();
    if (FWatcher)
    {
        for (const TSyncMachine& machine : FSync->Machines())
            FWatcher->addPath(QString::fromStdString(
                (std::filesystem::path(FSyncFolder) / (machine.Device + TSyncFolder::Extension))
                    .string()));
    }
    if (rebuilt > 0 && OnRecordChanged)
        OnRecordChanged();
    return rebuilt;
}

void TDeckSession::Publish()
{
    if (!FSync)
        return;
    try
    {
        FSync->Publish();
    }
    catch (const EError& error)
    {
        SyncFailed(error.Message());
    }
}

int TDeckSession::Forget(std::span<const TCardKey> keys)
{
    TProgressRecord* record = FProgress->GetRecord();
    return FCarrier.AroundWrite(
        [&]
        {
            return FSync && record == FSyncRecord ? FSync->Forget(*record, keys, FProgress->Now())
                                                  : record->Forget(keys, FProgress->Now());
        });
}

std::vector<TSyncMachine> TDeckSession::SyncMachines() const
{
    return FSync ? FSync->Machines() : std::vector<TSyncMachine>();
}

// Merges follow each activation of the window, which closing the message box brings: the
// same failure is said once until the folder works again.
void TDeckSession::SyncFailed(const std::string& message)
{
    if (message == FSyncFailure)
        return;
    FSyncFailure = message;
    SayToUser(message);
}
