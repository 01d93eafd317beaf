#include "FullRecord.h"

#include "App_CardKeys.h"
#include "App_Cards.h"
#include "App_ProgressRecord.h"
#include "Tovi_sqlite.h"

void WriteFullRecord(const std::string& deckFileName, const std::string& recordFileName,
                     std::int64_t now)
{
    constexpr std::int64_t Day = 24LL * 60 * 60 * 1000;
    TProgressRecord{recordFileName};
    TNimbaDeck deck;
    deck.LoadFromFile(deckFileName);
    const auto keys = DeckCardKeys(deck, deckFileName);
    TSqliteDatabase database(recordFileName);
    TSqliteTransaction transaction(database);
    TSqliteStatement row(database.Handle(), "INSERT OR REPLACE INTO card VALUES "
                                            "(?, 0, 10, 5, ?, ?, 3, 0)");
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        const std::int64_t due = now + (i % 10 == 0 ? -Day : 10 * Day);
        row.Bind(1, keys[i]).Bind(2, now - 10 * Day).Bind(3, due).Step();
        row.Reset();
    }
    transaction.Commit();
}
