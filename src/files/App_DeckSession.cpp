#include "App_DeckSession.h"

#include "App_Cards.h"
#include "Tovi_desktop.h"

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
    auto deck = std::make_unique<TNimbaDeck>();
    deck->LoadFromFile(path);
    FProgress->SetDeck(nullptr, std::string());
    FDeck = std::move(deck);
    FProgress->SetDeck(FDeck.get(), path);
}

void TDeckSession::Close()
{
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
