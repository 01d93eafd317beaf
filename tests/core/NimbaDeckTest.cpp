/*
 * Tests TNimbaDeck, its About part and its card list. The tests cover loading from a parsed
 * TNimbaEntries list or a file, the text each part writes back, Assign, and matching section and
 * key names regardless of case. Loading takes the first About and every Card section out of the
 * list and leaves the rest there. TFailingEntries makes a load throw at the n-th extraction, and
 * after that the deck must still hold its previous content and the same card objects. A table of
 * cases then exercises Follow. In each case a card list takes on an edited copy, keeps the object
 * of every card that stays, and reports the new index of each old card, or -1 for a card that was
 * dropped.
 */
#include "App_Cards.h"
#include "App_Data.h"
#include "CardFieldTexts.h"
#include "ErrorMessage.h"
#include "TempFolder.h"
#include "Tovi_exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Parses the text into a fresh entry list and loads the deck from it. Each call replaces the
// deck's whole content.
void Load(TNimbaDeck& deck, std::string_view text)
{
    TNimbaEntries entries;
    entries.SetText(text);
    deck.LoadFromEntries(entries);
}

// The text that a model object writes into a new, empty list.
template <typename TWriter> std::string CopyText(const TWriter& writer)
{
    TNimbaEntries entries;
    // Accepts anything with SaveToEntries: the deck, its About part, its card list or a single
    // card.
    writer.SaveToEntries(entries);
    return entries.GetText();
}

// Holds a comment line and headers spelled card, CARD and Card. It also has an About with an extra
// Color key, an Other section, a card with lower-case keys, an empty Hint and an unknown Extra
// key, and a second About.
const char* const SampleDeck = "; a deck\r\n"
                               "[card]\r\nQuestion.Text=Q1\r\nAnswer.Text=A1\r\n"
                               "[CARD]\r\nHint=only a hint\r\n"
                               "[About]\r\nDescription=D\r\nTitle=T\r\nColor=red\r\n"
                               "[Other]\r\nQuestion.Text=not a card\r\n"
                               "[Card]\r\nquestion.file=q.png\r\nAnswer.File=a.wav\r\n"
                               "Note=N\r\nHint=\r\nExtra=x\r\nid=c-17\r\n"
                               "[About]\r\nTitle=second\r\n";

TEST(NimbaDeck, LoadsAboutAndCardsInFileOrder)
{
    TNimbaDeck deck;
    Load(deck, SampleDeck);
    // The first About supplies the title; the second About, with Title=second, is left unread.
    EXPECT_EQ(deck.About().Title, "T");
    EXPECT_EQ(deck.About().Description, "D");
    // All three card headers count whatever their case; the Other section's Question.Text does not
    // make it a card.
    ASSERT_EQ(deck.Cards().Count(), 3);
    using TFields = std::vector<std::string>;
    // CardFieldTexts yields seven fields in this order: question text, question file, answer text,
    // answer file, hint, note, id. The third card's row shows the order.
    EXPECT_EQ(CardFieldTexts(*deck.Cards().Items(0)), (TFields{"Q1", "", "A1", "", "", "", ""}));
    EXPECT_EQ(CardFieldTexts(*deck.Cards().Items(1)),
              (TFields{"", "", "", "", "only a hint", "", ""}));
    EXPECT_EQ(CardFieldTexts(*deck.Cards().Items(2)),
              (TFields{"", "q.png", "", "a.wav", "", "N", "c-17"}));

    const TNimbaCard& hinted = *deck.Cards().Items(1);
    EXPECT_TRUE(hinted.HasHint());
    EXPECT_FALSE(hinted.HasNote());
    const TNimbaCard& filed = *deck.Cards().Items(2);
    EXPECT_TRUE(filed.Question.HasFile());
    EXPECT_TRUE(filed.Question.Text.empty());
    EXPECT_TRUE(filed.HasNote());
    EXPECT_EQ(deck.Cards().IndexOf(&filed), 2);
    // An index past the end throws EListError rather than returning null.
    EXPECT_THROW(deck.Cards().Items(3), EListError);
}

TEST(NimbaDeck, MissingSectionsAndKeysLeaveFieldsEmpty)
{
    TNimbaDeck deck;
    // A bare Question.Text line has no = and sets nothing, so the second card has all seven fields
    // empty.
    Load(deck, "[Card]\r\n[Card]\r\nQuestion.Text\r\n");
    EXPECT_FALSE(deck.About().HasTitle());
    EXPECT_FALSE(deck.About().HasDescription());
    ASSERT_EQ(deck.Cards().Count(), 2);
    EXPECT_EQ(CardFieldTexts(*deck.Cards().Items(1)), std::vector<std::string>(7));

    // Reloading replaces the deck; the earlier two cards are not kept alongside.
    Load(deck, "[About]\r\nTitle=T\r\n");
    EXPECT_EQ(deck.About().Title, "T");
    EXPECT_EQ(deck.Cards().Count(), 0);
}

TEST(NimbaDeck, KeepsTheLanguagesOfQuestionsAndAnswers)
{
    TNimbaDeck deck;
    // Keys are read whatever their case or order. They are written as Title, QuestionLanguage,
    // AnswerLanguage in that spelling and order.
    Load(deck, "[About]\r\nanswerlanguage=pt-BR\r\nTitle=T\r\nQuestionLanguage=de\r\n");
    EXPECT_EQ(deck.About().QuestionLanguage, "de");
    EXPECT_EQ(deck.About().AnswerLanguage, "pt-BR");
    const std::string about =
        "[About]\r\nTitle=T\r\nQuestionLanguage=de\r\nAnswerLanguage=pt-BR\r\n\r\n";
    EXPECT_EQ(CopyText(deck.About()), about);
    TNimbaAbout copy;
    copy.Assign(deck.About());
    EXPECT_EQ(CopyText(copy), about);
    // A reload without language keys clears them, and empty languages are left out of the written
    // text.
    Load(deck, "[About]\r\nTitle=T\r\n");
    EXPECT_EQ(deck.About().QuestionLanguage, "");
    EXPECT_EQ(CopyText(deck.About()), "[About]\r\nTitle=T\r\n\r\n");
}

TEST(NimbaDeck, LoadingConsumesOnlyTheSectionsItReads)
{
    TNimbaEntries entries;
    entries.SetText(SampleDeck);
    TNimbaDeck deck;
    deck.LoadFromEntries(entries);
    // Only the first About and the three Card sections are taken out. Other and the second About
    // remain, each followed by a blank line.
    EXPECT_EQ(entries.GetText(),
              "[Other]\r\nQuestion.Text=not a card\r\n\r\n[About]\r\nTitle=second\r\n\r\n");
}

TEST(NimbaDeck, CopyTextsOfDeckAboutCardsAndOneCard)
{
    TNimbaDeck deck;
    Load(deck, SampleDeck);
    const std::string about = "[About]\r\nTitle=T\r\nDescription=D\r\n\r\n";
    // The written cards drop the empty Hint and the unknown Extra key, use fixed key spellings
    // such as Question.File and Id, and end each section with a blank line. The written About
    // drops Color.
    const std::string cards =
        "[Card]\r\nQuestion.Text=Q1\r\nAnswer.Text=A1\r\n\r\n"
        "[Card]\r\nHint=only a hint\r\n\r\n"
        "[Card]\r\nQuestion.File=q.png\r\nAnswer.File=a.wav\r\nNote=N\r\nId=c-17\r\n\r\n";
    EXPECT_EQ(CopyText(deck), about + cards);
    EXPECT_EQ(CopyText(deck.About()), about);
    EXPECT_EQ(CopyText(deck.Cards()), cards);
    EXPECT_EQ(CopyText(*deck.Cards().Items(1)), "[Card]\r\nHint=only a hint\r\n\r\n");

    TNimbaDeck empty;
    // An empty card list writes nothing, but an empty deck still writes an About header.
    EXPECT_EQ(CopyText(empty.Cards()), "");
    EXPECT_EQ(CopyText(empty), "[About]\r\n\r\n");
    Load(empty, "[Card]\r\n");
    // A card with no fields still writes its header and blank line.
    EXPECT_EQ(CopyText(empty.Cards()), "[Card]\r\n\r\n");
}

TEST(NimbaDeck, SavedDeckLoadsBackTheSame)
{
    TTempFolder folder;
    TNimbaDeck deck;
    Load(deck, SampleDeck);
    const std::string path = folder.File("deck.txt");
    deck.SaveToFile(path);
    TNimbaDeck loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(CopyText(loaded), CopyText(deck));
    // The file holds exactly the written text, with nothing added before or after it.
    EXPECT_EQ(TTempFolder::Read(path), CopyText(deck));
}

TEST(NimbaDeck, AssignCopiesFieldsAndIgnoresItself)
{
    TNimbaDeck deck;
    Load(deck, SampleDeck);
    TNimbaCard card;
    card.Assign(*deck.Cards().Items(2));
    // Assigning a card to itself must leave its fields unchanged; the same check follows for
    // About.
    card.Assign(card);
    EXPECT_EQ(CardFieldTexts(card), CardFieldTexts(*deck.Cards().Items(2)));

    TNimbaAbout about;
    about.Assign(deck.About());
    about.Assign(about);
    EXPECT_EQ(CopyText(about), CopyText(deck.About()));
}

// Fails on the n-th section taken out, as a load that runs out of memory part-way would.
class TFailingEntries : public TNimbaEntries
{
public:
    // failAt counts takes, so 1 fails on the first one. Both Extract and the batches of
    // ExtractEach count, so either loading path can be interrupted.
    explicit TFailingEntries(int failAt) : FLeft(failAt) {}
    TNimbaEntry* Extract(const std::string& name) override
    {
        // Counts before delegating, so the failing call throws before the base class extracts
        // anything.
        CountDown();
        return TNimbaEntries::Extract(name);
    }
    void ExtractEach(const std::string& name, std::span<const std::string> keys,
                     std::shared_ptr<const TPageBuffer>& text, const TTakeValues& take) override
    {
        TNimbaEntries::ExtractEach(name, keys, text,
                                   [this, &take](std::span<TCompactText> values)
                                   {
                                       // Counts once per batch handed to take, so a multi-section
                                       // extraction can fail partway through.
                                       CountDown();
                                       take(values);
                                   });
    }

private:
    void CountDown()
    {
        // The failAt-th call brings the counter to zero and throws.
        if (--FLeft == 0)
            throw EError("failed");
    }

    int FLeft;
};

TEST(NimbaDeck, FailedLoadKeepsThePreviousDeck)
{
    TNimbaDeck deck;
    Load(deck, SampleDeck);
    const std::string before = CopyText(deck);
    const TNimbaCard* const firstCard = deck.Cards().Items(0);

    // Failing at the first, second and fourth take interrupts the load at different points. Each
    // time, the text and the first card object must be exactly as before.
    for (int failAt : {1, 2, 4})
    {
        TFailingEntries entries(failAt);
        entries.SetText("[About]\r\nTitle=new\r\n[Card]\r\n[Card]\r\n[Card]\r\n");
        EXPECT_THROW(deck.LoadFromEntries(entries), EError);
        EXPECT_EQ(CopyText(deck), before);
        // The same pointer, not just equal text: the old card objects must survive a failed load.
        EXPECT_EQ(deck.Cards().Items(0), firstCard);
    }
    try
    {
        TTempFolder folder;
        deck.LoadFromFile(folder.File("missing.txt"));
        ADD_FAILURE() << "no error for a missing file";
    }
    catch (const EError& error)
    {
        // Only the first line of the message is checked.
        EXPECT_EQ(FirstLine(error.Message()), "The program could not load the data.");
    }
    EXPECT_EQ(CopyText(deck), before);
}

TEST(NimbaDeck, UnwritableFileFailsWithTheSaveMessage)
{
    TTempFolder folder;
    const std::string plain = folder.Write("plain.txt", "x");
    TNimbaDeck deck;
    try
    {
        // No file can be created under a path whose parent is a regular file, so the save must
        // fail.
        deck.SaveToFile(plain + "/deck.txt");
        ADD_FAILURE() << "no error";
    }
    catch (const EError& error)
    {
        EXPECT_EQ(FirstLine(error.Message()), "The program could not save the data.");
    }
}
} // namespace

namespace
{
// Name labels the instance. Moved gives, for each Before card, its index in After, or -1 when that
// card is dropped.
struct TFollowCase
{
    const char* Name;
    std::vector<std::string> Before;
    std::vector<std::string> After;
    std::vector<int> Moved;
};

class NimbaCardsFollow : public ::testing::TestWithParam<TFollowCase>
{
};

// Builds a card list with the given question texts, each card having answer a, using LF breaks.
std::unique_ptr<TNimbaCards> Questions(const std::vector<std::string>& questions)
{
    std::string text;
    for (const std::string& question : questions)
        text += "[Card]\nQuestion.Text=" + question + "\nAnswer.Text=a\n";
    TNimbaEntries entries;
    entries.SetText(text);
    auto cards = std::make_unique<TNimbaCards>();
    cards->LoadFromEntries(entries);
    return cards;
}
} // namespace

// A card that stays keeps its object, so that a running exam showing it follows the change.
TEST_P(NimbaCardsFollow, KeepsTheObjectOfEveryCardThatStays)
{
    const TFollowCase& test = GetParam();
    const std::unique_ptr<TNimbaCards> cards = Questions(test.Before);
    std::vector<TNimbaCard*> before;
    for (int i = 0; i < cards->Count(); ++i)
        before.push_back(cards->Items(i));
    {
        // Scoped so that the source list is destroyed before any check runs on the followed cards.
        const std::unique_ptr<TNimbaCards> source = Questions(test.After);
        EXPECT_EQ(cards->Follow(*source), test.Moved);
    }
    ASSERT_EQ(cards->Count(), static_cast<int>(test.After.size()));
    for (int i = 0; i < cards->Count(); ++i)
        EXPECT_EQ(cards->Items(i)->Question.Text.ToString(), test.After[std::size_t(i)]);
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        // A dropped card has no object left to compare.
        if (test.Moved[i] < 0)
            continue;
        // A card that stays must keep the very object it had before the follow.
        EXPECT_EQ(cards->Items(test.Moved[i]), before[i]) << "card " << i;
    }
    // Followed back: the order the first follow left is followed in turn, and each card found.
    cards->Follow(*Questions(test.Before));
    // Following the original texts back must restore the count and order, and IndexOf must agree
    // with each position.
    ASSERT_EQ(cards->Count(), static_cast<int>(test.Before.size()));
    for (int i = 0; i < cards->Count(); ++i)
    {
        EXPECT_EQ(cards->Items(i)->Question.Text.ToString(), test.Before[std::size_t(i)]);
        EXPECT_EQ(cards->IndexOf(cards->Items(i)), i);
    }
}

// In OneOfTwins the first of two identical cards keeps its object and the second is dropped,
// giving {0, -1, 1}. In SeveralPutBack cards 1, 3 and 5 move to 0, 2 and 4 while 2 and 4 are new.
// Everything and IntoAnEmptyDeck cover lists that end or start empty.
INSTANTIATE_TEST_SUITE_P(
    Table, NimbaCardsFollow,
    ::testing::Values(
        TFollowCase{"Edited", {"1", "2", "3"}, {"1", "x", "3"}, {0, 1, 2}},
        TFollowCase{"AddedInside", {"1", "2", "3"}, {"1", "n", "2", "3"}, {0, 2, 3}},
        TFollowCase{"AddedAtTheEnd", {"1", "2"}, {"1", "2", "n"}, {0, 1}},
        TFollowCase{"FirstDeleted", {"1", "2", "3"}, {"2", "3"}, {-1, 0, 1}},
        TFollowCase{
            "SeveralDeleted", {"1", "2", "3", "4", "5"}, {"1", "3", "5"}, {0, -1, 1, -1, 2}},
        TFollowCase{"SeveralPutBack", {"1", "3", "5"}, {"1", "2", "3", "4", "5"}, {0, 2, 4}},
        TFollowCase{"OneOfTwins", {"1", "1", "2"}, {"1", "2"}, {0, -1, 1}},
        TFollowCase{"Everything", {"1", "2"}, {}, {-1, -1}},
        TFollowCase{"IntoAnEmptyDeck", {}, {"1"}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });
