#include "App_ReviewExport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <filesystem>

namespace
{
const QTimeZone Zone(-5 * 60 * 60);

std::int64_t At(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 1, day), QTime(hour, minute), Zone).toMSecsSinceEpoch();
}

// A key whose first eight bytes read as the number given.
TCardKey Key(std::uint64_t leading)
{
    TCardKey key{};
    for (int index = 7; index >= 0; --index, leading >>= 8)
        key[static_cast<std::size_t>(index)] = static_cast<unsigned char>(leading);
    key[15] = 0x5A; // bytes after the eighth do not count
    return key;
}

TReviewRow Review(const TCardKey& key, bool reversed, std::int64_t at, int grade,
                  std::int64_t duration)
{
    return {at, key, reversed, static_cast<TGrade>(grade), 0, duration, {1, 5}, at, "deck"};
}
} // namespace

TEST(ReviewExportTest, CardIdsArePositiveStableAndTellTheDirectionsApart)
{
    EXPECT_EQ(TReviewExport::CardId(Key(0), false), 1);
    EXPECT_EQ(TReviewExport::CardId(Key(0), true), 2);
    EXPECT_EQ(TReviewExport::CardId(Key(8), false), 3);
    EXPECT_EQ(TReviewExport::CardId(Key(8), true), 4);
    EXPECT_EQ(TReviewExport::CardId(Key(~std::uint64_t(0)), true), std::int64_t(1) << 62);
    EXPECT_EQ(TReviewExport::CardId(Key(0x0123456789ABCDEF), false), 0x0048D159E26AF37A + 1);
}

TEST(ReviewExportTest, TextInTimeOrderWithTheStateOfEachReview)
{
    const TCardKey first = Key(8);
    const TCardKey second = Key(16);
    const std::vector<TReviewRow> reviews = {
        Review(first, false, At(5, 3, 59), 3, 2500),  // the day of 4 January
        Review(first, false, At(5, 4, 1), 1, 7000),   // a new day began at 04:00
        Review(first, true, At(5, 4, 2), 3, 1200),    // the other direction: its first
        Review(first, false, At(5, 23, 0), 2, 900),   // the same day as the one before
        Review(second, false, At(4, 12, 0), 3, 3000), // earliest: comes first
        Review(second, false, At(6, 3, 0), 1, 4000),  // still 5 January's day
        Review(second, false, At(6, 5, 0), 9, 4000),  // impossible grade: left out
    };
    const std::string expected =
        "card_id,review_time,review_rating,review_state,review_duration\r\n"
        "5," +
        std::to_string(At(4, 12, 0)) +
        ",3,0,3000\r\n"
        "3," +
        std::to_string(At(5, 3, 59)) +
        ",3,0,2500\r\n"
        "3," +
        std::to_string(At(5, 4, 1)) +
        ",1,2,7000\r\n"
        "4," +
        std::to_string(At(5, 4, 2)) +
        ",3,0,1200\r\n"
        "3," +
        std::to_string(At(5, 23, 0)) +
        ",2,1,900\r\n"
        "5," +
        std::to_string(At(6, 3, 0)) + ",1,2,4000\r\n";
    EXPECT_EQ(TReviewExport::Text(reviews, Zone), expected);
    EXPECT_EQ(TReviewExport::Text({}, Zone),
              "card_id,review_time,review_rating,review_state,review_duration\r\n");
}

TEST(ReviewExportTest, WritesTheTextWholeOrNotAtAll)
{
    TTempFolder folder;
    const std::vector<TReviewRow> reviews = {Review(Key(8), false, At(5, 12), 3, 100)};
    const std::string fileName = folder.File("reviews, \"mine\".csv");
    ASSERT_TRUE(TReviewExport::WriteToFile(fileName, reviews, Zone));
    EXPECT_EQ(TTempFolder::Read(fileName), TReviewExport::Text(reviews, Zone));
    EXPECT_FALSE(TReviewExport::WriteToFile(folder.File("missing/reviews.csv"), reviews, Zone));
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}
