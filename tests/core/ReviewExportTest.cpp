/*
 * Checks the export of reviews as comma-separated text. Cards are numbered in the order their
 * first review appears in time, and a key with each direction counts as a separate card. Each row
 * carries a state worked out from the reviews before it, with days starting at 04:00 in the given
 * zone. The second test checks that the file is written only when the whole text can be.
 */
#include "App_ReviewExport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <filesystem>

namespace
{
// Five hours behind UTC. Every instant below is built and read in this zone.
const QTimeZone Zone(-5 * 60 * 60);

// Milliseconds since the epoch for the given day of the first month, at that local time.
std::int64_t At(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 1, day), QTime(hour, minute), Zone).toMSecsSinceEpoch();
}

// A key whose first eight bytes read as the number given.
TCardKey Key(std::uint64_t leading)
{
    TCardKey key{};
    // Big-endian: the highest byte of `leading` goes to index 0, so `Key(8)` has 8 in byte 7.
    for (int index = 7; index >= 0; --index, leading >>= 8)
        key[static_cast<std::size_t>(index)] = static_cast<unsigned char>(leading);
    key[15] = 0x5A; // bytes after the eighth do not count
    return key;
}

TReviewRow Review(const TCardKey& key, TCardDirection direction, std::int64_t at, int grade,
                  std::int64_t duration)
{
    // Grades outside the known range still go through this cast, which is how the row with grade 9
    // is made.
    return {at, key, direction, static_cast<TGrade>(grade), 0, duration, {1, 5}, at, "deck"};
}
} // namespace

TEST(ReviewExportTest, TextInTimeOrderWithTheStateOfEachReview)
{
    const TCardKey first = Key(8);
    const TCardKey second = Key(16);
    const std::vector<TReviewRow> reviews = {
        Review(first, TCardDirection::Forward, At(5, 3, 59), 3, 2500), // the day of 4 January
        Review(first, TCardDirection::Forward, At(5, 4, 1), 1,
               7000), // a new day began at 04:00: a lapse
        Review(first, TCardDirection::Reversed, At(5, 4, 2), 3,
               1200), // the other direction: its first
        Review(first, TCardDirection::Forward, At(5, 23, 0), 1, 900),   // relearning, failed again
        Review(second, TCardDirection::Forward, At(4, 12, 0), 3, 3000), // earliest: comes first
        Review(second, TCardDirection::Forward, At(4, 18, 0), 1,
               3000), // its first day: learning, Again or not
        Review(second, TCardDirection::Forward, At(6, 3, 0), 3,
               4000), // 5 January: a review, not relearning
        Review(second, TCardDirection::Forward, At(6, 5, 0), 9, 4000), // impossible grade: left out
        Review(first, TCardDirection::Forward, At(7, 9, 0), 4,
               800), // the pass that ends relearning
        Review(first, TCardDirection::Forward, At(7, 10, 0), 3, 800), // a review again
    };
    const auto line = [](int card, std::int64_t at, int grade, int state, int duration)
    {
        return std::to_string(card) + "," + std::to_string(at) + "," + std::to_string(grade) + "," +
               std::to_string(state) + "," + std::to_string(duration) + "\r\n";
    };
    // Card ids follow the first review in time. The second key, first reviewed on day 4, gets 1.
    // The first key forward, on day 5 at 03:59, gets 2. The first key reversed gets 3. A state of
    // 0 marks a card's first review, 1 a second review on the same day, 2 a review on a later day,
    // and 3 relearning after a lapse.
    const std::string expected =
        "card_id,review_time,review_rating,review_state,review_duration\r\n" +
        line(1, At(4, 12, 0), 3, 0, 3000) + line(1, At(4, 18, 0), 1, 1, 3000) +
        line(2, At(5, 3, 59), 3, 0, 2500) + line(2, At(5, 4, 1), 1, 2, 7000) +
        line(3, At(5, 4, 2), 3, 0, 1200) + line(2, At(5, 23, 0), 1, 3, 900) +
        line(1, At(6, 3, 0), 3, 2, 4000) + line(2, At(7, 9, 0), 4, 3, 800) +
        line(2, At(7, 10, 0), 3, 2, 800);
    EXPECT_EQ(TReviewExport::Text(reviews, Zone), expected);
    // With no reviews only the header line comes out.
    EXPECT_EQ(TReviewExport::Text({}, Zone),
              "card_id,review_time,review_rating,review_state,review_duration\r\n");
}

TEST(ReviewExportTest, WritesTheTextWholeOrNotAtAll)
{
    TTempFolder folder;
    const std::vector<TReviewRow> reviews = {
        Review(Key(8), TCardDirection::Forward, At(5, 12), 3, 100)};
    // The comma and quotes in the name show the file name is not parsed as CSV.
    const std::string fileName = folder.File("reviews, \"mine\".csv");
    ASSERT_TRUE(TReviewExport::WriteToFile(fileName, reviews, Zone));
    EXPECT_EQ(TTempFolder::Read(fileName), TReviewExport::Text(reviews, Zone));
    EXPECT_FALSE(TReviewExport::WriteToFile(folder.File("missing/reviews.csv"), reviews, Zone));
    // A failed write into a missing folder leaves no folder behind.
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}
