/*
 * Tests an editor that rewrites a deck's bytes to edit, add or delete one card while keeping other
 * lines, line endings, the byte-order mark and the encoding as they were. Each call returns a
 * result with whether it was done, the new bytes, the fields stored, key changes and whether
 * conversion to UTF-8 is needed. Most tests compare those bytes with exact expected text; the
 * sample-deck test instead reloads them through the deck loader and checks that only the card
 * concerned differs. The last tests cover file stamps: writing or reading with the stamp of a file
 * changed since it was opened fails with a message, and a failed write leaves the file as it was.
 */
#include "App_Cards.h"
#include "App_DeckFileEditor.h"
#include "CardFieldTexts.h"
#include "ErrorMessage.h"
#include "FullFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace std::string_literals;

namespace
{
// Only the four text fields are set; the files and the Id keep their defaults.
TCardFields Fields(std::string question, std::string answer, std::string hint = "",
                   std::string note = "")
{
    TCardFields fields;
    fields.QuestionText = std::move(question);
    fields.AnswerText = std::move(answer);
    fields.Hint = std::move(hint);
    fields.Note = std::move(note);
    return fields;
}

// A named case: the deck's bytes, the edit done by an editor built on them, and the bytes it must
// give.
struct TEditCase
{
    const char* Name;
    std::string Before;
    std::function<TDeckEditResult(const TDeckFileEditor&)> Edit;
    std::string After;
};

TEST(DeckFileEditorTest, ChangesOnlyTheCardsLines)
{
    // The first card has blanks around "=", a value with inner spaces, a key the editor does not
    // write (Colour) and a comment after it, so the cases can show that each survives.
    const std::string deck = "; comment\n[About]\nTitle=T\n\n[Card]\nQuestion.Text = 2 + 2 \n"
                             "Answer.Text=5\nColour=red\n; keep me\n\n[Card]\nQuestion.Text=B\n";
    // Added cards take the deck's line ending, CRLF or LF, and are set off by a blank line; a card
    // added at 1 goes right after card 0's last key line, ahead of the comment. NewDeck trims the
    // title and turns the description's line break into a space.
    const std::vector<TEditCase> cases = {
        {"value replaced, blanks around = kept", deck,
         [](const TDeckFileEditor& e) { return e.Edit(0, Fields("2 + 2", "4"), false); },
         "; comment\n[About]\nTitle=T\n\n[Card]\nQuestion.Text = 2 + 2 \n"
         "Answer.Text=4\nColour=red\n; keep me\n\n[Card]\nQuestion.Text=B\n"},
        {"new keys follow the card's last line", deck,
         [](const TDeckFileEditor& e) { return e.Edit(0, Fields("2 + 2", "5", "even"), false); },
         "; comment\n[About]\nTitle=T\n\n[Card]\nQuestion.Text = 2 + 2 \n"
         "Answer.Text=5\nColour=red\nHint=even\n; keep me\n\n[Card]\nQuestion.Text=B\n"},
        {"an emptied value loses its line", deck,
         [](const TDeckFileEditor& e) { return e.Edit(0, Fields("2 + 2", ""), false); },
         "; comment\n[About]\nTitle=T\n\n[Card]\nQuestion.Text = 2 + 2 \n"
         "Colour=red\n; keep me\n\n[Card]\nQuestion.Text=B\n"},
        {"a card added after another", deck,
         [](const TDeckFileEditor& e) { return e.Add(1, Fields("N", "M"), false); },
         "; comment\n[About]\nTitle=T\n\n[Card]\nQuestion.Text = 2 + 2 \n"
         "Answer.Text=5\nColour=red\n\n[Card]\nQuestion.Text=N\nAnswer.Text=M\n; keep me\n\n"
         "[Card]\nQuestion.Text=B\n"},
        {"a card added first", "[Card]\r\nQuestion.Text=A\r\n",
         [](const TDeckFileEditor& e) { return e.Add(0, Fields("N", ""), false); },
         "[Card]\r\nQuestion.Text=N\r\n\r\n[Card]\r\nQuestion.Text=A\r\n"},
        {"a card added at the end of a file without a last line break", "[Card]\r\nQuestion.Text=A",
         [](const TDeckFileEditor& e) { return e.Add(1, Fields("N", ""), false); },
         "[Card]\r\nQuestion.Text=A\r\n\r\n[Card]\r\nQuestion.Text=N\r\n"},
        {"the first card of a new deck", TDeckFileEditor::NewDeck(" Birds ", "Of\nthe garden"),
         [](const TDeckFileEditor& e) { return e.Add(0, Fields("Robin", "red"), false); },
         "[About]\r\nTitle=Birds\r\nDescription=Of the garden\r\n\r\n[Card]\r\n"
         "Question.Text=Robin\r\nAnswer.Text=red\r\n"},
        {"a card deleted with the blank lines after it", deck,
         [](const TDeckFileEditor& e) { return e.Delete(std::vector{0}); },
         "; comment\n[About]\nTitle=T\n\n; keep me\n\n[Card]\nQuestion.Text=B\n"},
        {"several cards deleted", "[Card]\nQuestion.Text=A\n[About]\n[card]\nHint=H\n\n[CARD]\n",
         [](const TDeckFileEditor& e) {
             // Positions need not be sorted: 2 and 0 drop the first section and "[CARD]", so
             // section names match in any case, while "[card]" is card 1 and stays.
             return e.Delete(std::vector{2, 0});
         },
         "[About]\n[card]\nHint=H\n\n"},
        {"a UTF-8 mark written back", "\xEF\xBB\xBF[Card]\nQuestion.Text=A\n",
         [](const TDeckFileEditor& e) { return e.Edit(0, Fields("\xC3\xA9t\xC3\xA9", ""), false); },
         "\xEF\xBB\xBF[Card]\nQuestion.Text=\xC3\xA9t\xC3\xA9\n"},
        {"text after a NUL left alone", "[Card]\nHint=A\n\0[Card]\n"s,
         [](const TDeckFileEditor& e) { return e.Add(1, Fields("N", ""), false); },
         "[Card]\nHint=A\n\n[Card]\nQuestion.Text=N\n\0[Card]\n"s},
    };
    for (const TEditCase& test : cases)
    {
        // Each case builds its own editor from the bytes before; Edit, Add and Delete are called
        // on a const editor and return new bytes.
        const TDeckEditResult result = test.Edit(TDeckFileEditor(test.Before));
        EXPECT_TRUE(result.Done) << test.Name;
        EXPECT_EQ(result.Bytes, test.After) << test.Name;
    }
}

TEST(DeckFileEditorTest, ValuesAreTrimmedAndKeepToOneLine)
{
    bool replaced = false;
    // Blanks and breaks at either end are trimmed without setting the flag; it is set only when a
    // break inside the value becomes a space, and "\r\n" counts as one break, as "a\r\nb" giving
    // "a b" shows.
    EXPECT_EQ(TDeckFileEditor::CleanValue(" \tsun \r\n", replaced), "sun");
    EXPECT_FALSE(replaced);
    EXPECT_EQ(TDeckFileEditor::CleanValue("a\r\nb\nc\rd", replaced), "a b c d");
    EXPECT_TRUE(replaced);
    const TDeckEditResult result =
        TDeckFileEditor("[Card]\n").Edit(0, Fields("one\ntwo", "x"), false);
    EXPECT_TRUE(result.LineBreakReplaced);
    EXPECT_EQ(result.Bytes, "[Card]\nQuestion.Text=one two\nAnswer.Text=x\n");
}

TEST(DeckFileEditorTest, KeyChangesFollowTheQuestionUnlessTheCardHasAnId)
{
    // Card 0 has no Id; card 1 has Id=7.
    const TDeckFileEditor editor("[Card]\nQuestion.Text=A\n[Card]\nId=7\nQuestion.Text=B\n");
    // Changing only the answer reports no key change; changing the question of the card without an
    // Id reports one, {0, 0}.
    EXPECT_EQ(editor.Edit(0, Fields("A", "new answer"), false).KeyChanges.size(), 0u);
    EXPECT_EQ(editor.Edit(0, Fields("A2", ""), false).KeyChanges, (std::vector<TCardMove>{{0, 0}}));
    // With an Id the question can change without a key change, and the Id line stays where it was.
    const TDeckEditResult withId = editor.Edit(1, Fields("B2", ""), false);
    EXPECT_TRUE(withId.KeyChanges.empty());
    EXPECT_EQ(withId.Stored.Id, "7");
    EXPECT_NE(withId.Bytes.find("Id=7\nQuestion.Text=B2\n"), std::string::npos);
}

TEST(DeckFileEditorTest, Windows1252DeckStaysSoWhereTheTextAllows)
{
    // The byte E9 is not valid UTF-8 here, so the editor takes the deck for Windows-1252 and hands
    // out its fields in UTF-8: "caf" E9 becomes "caf" C3 A9.
    const std::string deck = "; r\xE9sum\xE9\r\n[Card]\r\nQuestion.Text=caf\xE9\r\n"
                             "[Card]\r\nQuestion.Text=tea\r\n";
    const TDeckFileEditor editor(deck);
    ASSERT_TRUE(editor.IsWindows1252());
    EXPECT_EQ(editor.Card(0).QuestionText, "caf\xC3\xA9");

    // Both é and the euro sign have Windows-1252 bytes, E9 and 80, so the deck stays in that
    // encoding and the other lines keep their bytes.
    const TDeckEditResult kept = editor.Edit(1, Fields("tea", "th\xC3\xA9 \xE2\x82\xAC"), false);
    EXPECT_TRUE(kept.Done);
    EXPECT_EQ(kept.Bytes, "; r\xE9sum\xE9\r\n[Card]\r\nQuestion.Text=caf\xE9\r\n"
                          "[Card]\r\nQuestion.Text=tea\r\nAnswer.Text=th\xE9 \x80\r\n");

    // An arrow has no Windows-1252 byte, and bytes that read as UTF-8 would show otherwise.
    for (const char* answer : {"\xE2\x86\x92", "\xC3\x83\xC2\xA9"})
    {
        // Without leave to convert, the edit is not done and gives no bytes, but it reports that
        // conversion is needed and still gives its key changes.
        const TDeckEditResult asked = editor.Edit(1, Fields("tea", answer), false);
        EXPECT_FALSE(asked.Done);
        EXPECT_TRUE(asked.ConvertsToUtf8);
        EXPECT_TRUE(asked.Bytes.empty());
        EXPECT_EQ(asked.KeyChanges, (std::vector<TCardMove>{{0, 0}}));
    }
    // With leave to convert, the whole file, the comment included, is rewritten in UTF-8 and the
    // new card goes between cards 0 and 1.
    const TDeckEditResult converted = editor.Add(1, Fields("\xE2\x86\x92", ""), true);
    EXPECT_TRUE(converted.Done);
    EXPECT_EQ(converted.Bytes, "; r\xC3\xA9sum\xC3\xA9\r\n[Card]\r\nQuestion.Text=caf\xC3\xA9\r\n"
                               "\r\n[Card]\r\nQuestion.Text=\xE2\x86\x92\r\n"
                               "[Card]\r\nQuestion.Text=tea\r\n");
    EXPECT_EQ(converted.KeyChanges, (std::vector<TCardMove>{{0, 0}}));
}

TEST(DeckFileEditorTest, Utf16DeckIsWrittenBackAsUtf16)
{
    // Builds UTF-16LE bytes with the FF FE mark from ASCII text by putting a zero byte after each
    // character.
    auto utf16 = [](std::string_view ascii)
    {
        std::string bytes = "\xFF\xFE";
        for (char c : ascii)
            bytes += std::string{c, '\0'};
        return bytes;
    };
    const TDeckFileEditor editor(utf16("[Card]\r\nQuestion.Text=A\r\nNote=n\r\n"));
    EXPECT_EQ(editor.GetMark(), TTextEncoding::Utf16LE);
    // The Note line keeps its place and the bytes come back in UTF-16LE with the mark.
    EXPECT_EQ(editor.Edit(0, Fields("B", "", "", "n"), false).Bytes,
              utf16("[Card]\r\nQuestion.Text=B\r\nNote=n\r\n"));
}

// Writes the bytes to a file and loads it with the deck loader, so the comparison is of what a
// reader of the deck sees.
std::vector<std::vector<std::string>> LoadedCards(const TTempFolder& folder,
                                                  const std::string& bytes)
{
    TNimbaDeck deck;
    deck.LoadFromFile(folder.Write("deck.txt", bytes));
    std::vector<std::vector<std::string>> cards;
    for (int i = 0; i < deck.Cards().Count(); ++i)
        cards.push_back(CardFieldTexts(*deck.Cards().Items(i)));
    return cards;
}

// The comparisons below need the same order of fields as the rows of LoadedCards.
std::vector<std::string> StoredFields(const TCardFields& fields)
{
    return {fields.QuestionText, fields.QuestionFile, fields.AnswerText, fields.AnswerFile,
            fields.Hint,         fields.Note,         fields.Id};
}

// Every deck we keep as a sample or a regression case, as the reader sees it before and
// after each kind of change: only the card concerned differs.
TEST(DeckFileEditorTest, SampleDecksChangeOnlyTheCardConcerned)
{
    // Both paths are set by the build.
    std::vector<std::filesystem::path> decks = {ORVANTA_SOURCE_DIR "/examples/Capitals.txt"};
    for (const auto& entry : std::filesystem::directory_iterator(ORVANTA_TEST_DATA "/deck-fuzz"))
        decks.push_back(entry.path());
    const TTempFolder folder;
    const TCardFields changed = Fields("Q \xC3\xA9", "A", "H", "N");
    for (const auto& path : decks)
    {
        const std::string bytes = TTempFolder::Read(path.string());
        const TDeckFileEditor editor(bytes);
        const auto before = LoadedCards(folder, bytes);
        // The counts must agree, or a position would name different cards in the editor and in the
        // loader.
        ASSERT_EQ(int(before.size()), editor.CardCount()) << path;
        for (int p = 0; p < std::min(editor.CardCount(), 3); ++p)
        {
            SCOPED_TRACE(path.string() + " card " + std::to_string(p));
            // Writing a card back with its own fields must give the file's bytes unchanged.
            EXPECT_EQ(editor.Edit(p, editor.Card(p), false).Bytes, bytes);

            // Passing true lets the deck convert, since the question holds é; only the row at p is
            // expected to change.
            const TDeckEditResult edit = editor.Edit(p, changed, true);
            auto expected = before;
            expected[std::size_t(p)] = StoredFields(edit.Stored);
            EXPECT_EQ(LoadedCards(folder, edit.Bytes), expected);

            // Add(p) puts the new card before card p, so it becomes card p and the later ones move
            // up.
            const TDeckEditResult add = editor.Add(p, changed, true);
            expected = before;
            expected.insert(expected.begin() + p, StoredFields(add.Stored));
            EXPECT_EQ(LoadedCards(folder, add.Bytes), expected);

            expected = before;
            expected.erase(expected.begin() + p);
            EXPECT_EQ(LoadedCards(folder, editor.Delete(std::vector{p}).Bytes), expected);
        }
    }
}

TEST(DeckFileEditorTest, AnOutsideChangeIsNeverOverwritten)
{
    const TTempFolder folder;
    const std::string file = folder.Write("deck.txt", "[Card]\nQuestion.Text=A\n");
    // The stamp taken at opening goes with every later read or write of the file.
    const TDeckFileStamp opened = TDeckFileStamp::Read(file);
    const TDeckFileEditor editor = TDeckFileEditor::Read(file, opened);
    const std::string edited = editor.Edit(0, Fields("B", ""), false).Bytes;

    // Another program changes the file after it was opened.
    folder.Write("deck.txt", "[Card]\nQuestion.Text=C\n");
    const std::string changed = "The deck \"" + file +
                                "\" was changed by another program since it was opened. "
                                "Reopen it to edit its cards.";
    // Both writing and reading with the old stamp throw the same message, and the file keeps the
    // outside change.
    EXPECT_EQ(ErrorMessageOf<EDeckEditError>([&] { TDeckFileEditor::Write(file, opened, edited); }),
              changed);
    EXPECT_EQ(ErrorMessageOf<EDeckEditError>([&] { TDeckFileEditor::Read(file, opened); }),
              changed);
    EXPECT_EQ(TTempFolder::Read(file), "[Card]\nQuestion.Text=C\n");

    const std::string created = TDeckFileEditor::NewDeck("Birds", "");
    // Create writes a new deck and returns a stamp that matches a fresh read of it.
    const TDeckFileStamp made = TDeckFileEditor::Create(folder.File("new.txt"), created);
    EXPECT_TRUE(made.IsSameContent(TDeckFileStamp::Read(folder.File("new.txt"))));

    const TDeckFileStamp now = TDeckFileStamp::Read(file);
    // With a fresh stamp the write goes through, and the stamp it returns matches the file, so it
    // can serve for the next write.
    const TDeckFileStamp written = TDeckFileEditor::Write(file, now, edited);
    EXPECT_EQ(TTempFolder::Read(file), edited);
    EXPECT_TRUE(written.IsSameContent(TDeckFileStamp::Read(file)));
}

TEST(DeckFileEditorTest, AFailedWriteNamesTheFileAndKeepsIt)
{
    const TFullFolder folder;
    // The skip comes before any file is written when the small file system cannot be set up.
    if (!folder.Available())
        GTEST_SKIP() << "a small file system of the test's own needs root";
    const std::string file = folder.Write("deck.txt", "[Card]\n");
    const TDeckFileStamp opened = TDeckFileStamp::Read(file);
    // The folder is filled so that the 100000-byte write below has no room.
    folder.Fill();
    const std::string message = ErrorMessageOf<EDeckEditError>(
        [&] { TDeckFileEditor::Write(file, opened, std::string(100000, ';')); });
    EXPECT_EQ(FirstLine(message), "The program could not save the deck.");
    EXPECT_NE(message.find(file), std::string::npos);
    // After the failed write the file still holds its old bytes.
    EXPECT_EQ(TTempFolder::Read(file), "[Card]\n");
    // A missing file gives the read message; a Create that fails leaves no new file behind.
    EXPECT_EQ(FirstLine(ErrorMessageOf<EDeckEditError>(
                  [&] { TDeckFileEditor::Read(folder.File("gone.txt"), opened); })),
              "The program could not read the deck.");
    EXPECT_EQ(
        FirstLine(ErrorMessageOf<EDeckEditError>(
            [&] { TDeckFileEditor::Create(folder.File("new.txt"), std::string(100000, ';')); })),
        "The program could not save the deck.");
    EXPECT_FALSE(std::filesystem::exists(folder.File("new.txt")));
}
} // namespace
