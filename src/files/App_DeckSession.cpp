#include "App_DeckSession.h"

#include "App_Cards.h"
#include "Tovi_desktop.h"
#include "Tovi_exceptions.h"

#include <QDateTime>

#include <filesystem>

namespace
{
TWallClock WallClock(TWallClock clock)
{
    if (clock)
        return clock;
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}
} // namespace

TDeckSession::TDeckSession(const std::string& progressFileName, TWallClock clock)
    : FProgress(std::make_unique<TDeckProgress>(progressFileName, WallClock(std::move(clock))))
{
    // Said once, whatever it interrupts; the drill goes on.
    FProgress->OnNotice = [](const std::string& message) { Desktop().ShowMessage(message); };
}

TDeckSession::~TDeckSession() = default;

void TDeckSession::Open(const std::string& path)
{
    // Stamped before reading: a change in between then shows as one, never goes unseen. A
    // file that cannot be read is left to the load to say why, as opening always has.
    TDeckFileStamp stamp;
    try
    {
        stamp = TDeckFileStamp::Read(path);
    }
    catch (const EDeckEditError&)
    {
    }
    auto deck = std::make_unique<TNimbaDeck>();
    deck->LoadFromFile(path);
    FProgress->SetDeck(nullptr, std::string());
    FDeck = std::move(deck);
    FStamp = stamp;
    Track();
}

void TDeckSession::Track()
{
    FProgress->SetDeck(FDeck.get(), FDeck->GetFileName());
    TProgressRecord* record = FProgress->GetRecord();
    if (!record || !FProgress->IsKept())
        return;
    try
    {
        // A deck renamed into place by an edit that was cut short finds its progress here.
        // Without any alias, opening does not wait for the keys made in the background.
        if (!record->Aliases().empty())
            record->ResolveAliases(*FProgress->Keys());
    }
    catch (const EError& error)
    {
        Desktop().ShowMessage(error.Message());
    }
}

void TDeckSession::AddAliases(const std::vector<TCardAlias>& aliases)
{
    TProgressRecord* record = FProgress->GetRecord();
    if (aliases.empty() || !record || !FProgress->IsKept())
        return;
    record->AddAliases(aliases, GetFileName(), FProgress->Now());
}

void TDeckSession::Reload(const TDeckFileStamp& stamp)
{
    auto deck = std::make_unique<TNimbaDeck>();
    deck->LoadFromFile(GetFileName());
    FStamp = stamp;
    FProgress->SetDeck(nullptr, std::string());
    if (deck->Cards().Count() == FDeck->Cards().Count())
    {
        FDeck->About().Assign(deck->About());
        for (int i = 0; i < deck->Cards().Count(); ++i)
            FDeck->Cards().Items(i)->Assign(*deck->Cards().Items(i));
    }
    else
        FDeck = std::move(deck);
    Track();
}

void TDeckSession::Close()
{
    FStamp = {};
    FProgress->SetDeck(nullptr, std::string());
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
