/*
 * Exercises the importer end to end. TImporter::Read turns a source file into a TImportTable; the
 * source may be comma, semicolon or tab separated text, a notes export with # header lines, or a
 * KVTML vocabulary document. TImportDeckWriter then turns that table into deck text, compared byte
 * for byte: an [About] block and one [Card] block per kept row, each line ending in CR LF. Further
 * tests check what the writer counts (cards, changed values, made Ids) and what the table records
 * as left out. Others cover the CSV exporter and its round trip back through the importer, the
 * message for each malformed source, and that a failed write keeps the target folder's earlier
 * files.
 */
#include "App_Cards.h"
#include "App_CsvExporter.h"
#include "App_Data.h"
#include "App_ImportDeckWriter.h"
#include "App_ImportError.h"
#include "App_Importer.h"
#include "ErrorMessage.h"
#include "FullFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// The lines, each followed by CR LF, as a deck is written.
std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Builds the deck text in memory for a deck beside the source with the .txt extension, and saves
// nothing. That path anchors relative file names, and in these cases Title is its stem unless the
// source names one.
std::string ImportedDeck(const std::string& source)
{
    const TImportTable table = TImporter::Read(source);
    return TImportDeckWriter(table, std::filesystem::path(source).replace_extension(".txt")).Text();
}

// One import: FileName, whose extension the importer sees, Source as the file's bytes, and Deck as
// the exact text expected.
struct TImportCase
{
    const char* Name;
    const char* FileName;
    std::string Source;
    std::string Deck;
};

// Points the cases pin down: a third and fourth column become Hint and Note, and an empty value
// writes no line. Header names take roles in any order and case, with Extra as the hint. Quoted
// line breaks become blanks, and outer blanks are trimmed. A byte order mark picks the encoding. A
// deck column or #deck gives both Title and Description. A KVTML entry takes the first two
// identifiers by id, whatever the order of its translations, and its comment becomes Note.
const std::vector<TImportCase> ImportCases = {
    {"comma separated, no header", "Capitals.csv", "France,Paris\nItaly,Rome\n",
     Lines({"[About]", "Title=Capitals", "", "[Card]", "Question.Text=France", "Answer.Text=Paris",
            "", "[Card]", "Question.Text=Italy", "Answer.Text=Rome", ""})},
    {"semicolons, CR LF, four columns take hint and note", "a.csv", "q;a;h;n\r\nq2;a2;;n2\r\n",
     Lines({"[About]", "Title=a", "", "[Card]", "Question.Text=q", "Answer.Text=a", "Hint=h",
            "Note=n", "", "[Card]", "Question.Text=q2", "Answer.Text=a2", "Note=n2", ""})},
    {"tabs and quoted fields with separators, quotes and line breaks", "t.tsv",
     "\"a\tb\"\t\"say \"\"hi\"\"\"\n\"two\nlines\"\t\" padded \"\n",
     Lines({"[About]", "Title=t", "", "[Card]", "Question.Text=a\tb", "Answer.Text=say \"hi\"", "",
            "[Card]", "Question.Text=two lines", "Answer.Text=padded", ""})},
    {"header names take roles in any order and case", "h.csv",
     "answer,ID,Question,Extra,question.file\nA,7,Q,x,pic.png\n",
     Lines({"[About]", "Title=h", "", "[Card]", "Question.Text=Q", "Question.File=pic.png",
            "Answer.Text=A", "Hint=x", "Id=7", ""})},
    {"values that look like deck syntax stay values", "s.csv", "[Card],;comment\n=x,a=b;c]\n",
     Lines({"[About]", "Title=s", "", "[Card]", "Question.Text=[Card]", "Answer.Text=;comment", "",
            "[Card]", "Question.Text==x", "Answer.Text=a=b;c]", ""})},
    {"UTF-8 with a mark, empty lines skipped", "u.csv", "\xEF\xBB\xBFq,\xC3\xA9t\xC3\xA9\n\n\n",
     Lines({"[About]", "Title=u", "", "[Card]", "Question.Text=q", "Answer.Text=\xC3\xA9t\xC3\xA9",
            ""})},
    {"UTF-16 with a mark", "w.csv", std::string("\xFF\xFEq\0,\0\xE9\0\n\0", 10),
     Lines({"[About]", "Title=w", "", "[Card]", "Question.Text=q", "Answer.Text=\xC3\xA9", ""})},
    {"UTF-16 big-endian with a mark", "b.csv", std::string("\xFE\xFF\0q\0,\0a", 8),
     Lines({"[About]", "Title=b", "", "[Card]", "Question.Text=q", "Answer.Text=a", ""})},
    {"Windows-1252 when not UTF-8", "c.csv", "caf\xE9,\x80 5\n",
     Lines({"[About]", "Title=c", "", "[Card]", "Question.Text=caf\xC3\xA9",
            "Answer.Text=\xE2\x82\xAC 5", ""})},
    {"notes export with markup, entities, sound, picture and guid", "n.txt",
     "#separator:tab\n#html:true\n#guid column:1\n#notetype column:2\n#deck column:3\n"
     "#tags column:6\n"
     "g1\tBasic\tSpanish::Verbs\t<b>to be</b><br>ser &amp; estar [sound:ser.mp3]\t"
     "<div>soy&nbsp;&lt;yo&gt;</div><img src=\"yo.png\">\ttag1\n",
     Lines({"[About]", "Title=Spanish::Verbs", "Description=Spanish::Verbs", "", "[Card]",
            "Question.Text=to be ser & estar", "Question.File=ser.mp3", "Answer.Text=soy <yo>",
            "Answer.File=yo.png", "Id=g1", ""})},
    {"notes export with named columns and a separator by name", "p.txt",
     "#separator:Pipe\n#html:false\n#columns:Answer|Question\n#deck:French\n"
     "un|one\n\"deux|2\"|two\n",
     Lines({"[About]", "Title=French", "Description=French", "", "[Card]", "Question.Text=one",
            "Answer.Text=un", "", "[Card]", "Question.Text=two", "Answer.Text=deux|2", ""})},
    {"tab-separated pairs with <br> line breaks", "m.txt",
     "two<br>words\tzwei<BR/>W\xC3\xB6rter\nquote\t\"as is\n",
     Lines({"[About]", "Title=m", "", "[Card]", "Question.Text=two words",
            "Answer.Text=zwei W\xC3\xB6rter", "", "[Card]", "Question.Text=quote",
            "Answer.Text=\"as is", ""})},
    {"KVTML: first two languages, comments, files, title", "v.kvtml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" "
     "\"http://edu.kde.org/kvtml/kvtml2.dtd\">\n<kvtml version=\"2.0\">\n"
     " <information><title>Fruit &amp; more</title></information>\n"
     " <identifiers><identifier id=\"0\"><name>English</name><locale>en</locale></identifier>"
     "<identifier id=\"1\"><name>German</name><locale> de_DE </locale></identifier>"
     "<identifier id=\"2\"><name>French</name></identifier></identifiers>\n"
     " <entries>\n  <entry id=\"0\">\n"
     "   <translation id=\"2\"><text>pomme</text></translation>\n"
     "   <translation id=\"1\"><text>Apfel</text><sound>media/apfel.ogg</sound></translation>\n"
     "   <translation id=\"0\"><text>apple</text><comment>red</comment>"
     "<image>file:///pics/apple.png</image></translation>\n  </entry>\n"
     "  <entry id=\"1\"><translation id=\"0\"><text> pear\n</text></translation></entry>\n"
     " </entries>\n</kvtml>\n",
     Lines({"[About]", "Title=Fruit & more", "QuestionLanguage=en", "AnswerLanguage=de-DE", "",
            "[Card]", "Question.Text=apple", "Question.File=/pics/apple.png", "Answer.Text=Apfel",
            "Answer.File=media/apfel.ogg", "Note=red", "", "[Card]", "Question.Text=pear", ""})},
};

class ImportCaseTest : public testing::TestWithParam<TImportCase>
{
};

// Beyond matching Deck, the text must come back unchanged after TNimbaEntries parses and writes it
// again. This catches values the deck reader could take as syntax, such as one starting with = or
// reading [Card].
TEST_P(ImportCaseTest, GivesTheDeckByteForByteAndReadsBackAsWritten)
{
    const TTempFolder folder;
    const std::string source = folder.Write(GetParam().FileName, GetParam().Source);
    const std::string deckText = ImportedDeck(source);
    EXPECT_EQ(deckText, GetParam().Deck);
    TNimbaEntries entries;
    entries.SetText(deckText);
    EXPECT_EQ(entries.GetText(), deckText);
}

// Names are built from the index, as the case names hold spaces and punctuation that gtest does
// not allow in test names.
INSTANTIATE_TEST_SUITE_P(Formats, ImportCaseTest, testing::ValuesIn(ImportCases),
                         [](const testing::TestParamInfo<TImportCase>& info)
                         { return "Case" + std::to_string(info.index); });

TEST(ImportDeckWriter, CountsValuesChangedToFitAndSkipsEmptyRows)
{
    const TTempFolder folder;
    // Three rows: a quoted value with outer blanks beside one holding CR LF, a row of only blanks,
    // and a plain pair.
    const TImportTable table =
        TImporter::Read(folder.Write("x.csv", "\" a \",\"b\r\nc\"\n , \nq,a\n"));
    TImportDeckWriter writer(table, folder.File("x.txt"));
    EXPECT_EQ(writer.Text(),
              Lines({"[About]", "Title=x", "", "[Card]", "Question.Text=a", "Answer.Text=b c", "",
                     "[Card]", "Question.Text=q", "Answer.Text=a", ""}));
    // Counts cards written, not rows read.
    EXPECT_EQ(writer.CardCount(), 2);
    // " a " and "b\r\nc"; the row of blanks gives no card at all.
    EXPECT_EQ(writer.ChangedCount(), 2);
}

TEST(ImportDeckWriter, LanguagesFollowTheColumnsRolesAndOnlyTagsAreKept)
{
    const TTempFolder folder;
    const std::string kvtml =
        "<kvtml version=\"2.0\"><identifiers>"
        "<identifier id=\"0\"><locale>pt_BR</locale></identifier>"
        "<identifier id=\"1\"><locale>not a locale!</locale></identifier></identifiers>"
        "<entries><entry><translation id=\"0\"><text>ma\xC3\xA7\xC3\xA3</text></translation>"
        "<translation id=\"1\"><text>apple</text></translation></entry></entries></kvtml>";
    TImportTable table = TImporter::Read(folder.Write("l.kvtml", kvtml));
    // Writes the deck anew from the current table on each call, so the edits below are seen.
    const auto about = [&]
    {
        const std::string text = TImportDeckWriter(table, folder.File("l.txt")).Text();
        // Keeps everything up to the blank line that ends [About]; the +4 takes the last line's CR
        // LF and the blank line's.
        return text.substr(0, text.find("\r\n\r\n") + 4);
    };
    // pt_BR is written as pt-BR; the second locale is not taken, so no AnswerLanguage line
    // appears.
    EXPECT_EQ(about(), Lines({"[About]", "Title=l", "QuestionLanguage=pt-BR", ""}));
    // Languages belong to columns, not roles. After the swap column 0 is the answer, so its
    // language, now de, becomes AnswerLanguage, and column 1's locale still gives no
    // QuestionLanguage.
    std::swap(table.Columns[0].Role, table.Columns[1].Role);
    table.Languages[0] = "de";
    EXPECT_EQ(about(), Lines({"[About]", "Title=l", "AnswerLanguage=de", ""}));
}

TEST(ImportDeckWriter, NamesFilesRelativeToTheDecksFolder)
{
    const TTempFolder folder;
    std::filesystem::create_directories(folder.Path() / "in" / "media");
    std::filesystem::create_directories(folder.Path() / "out");
    // The header has no Answer column, so no Answer.Text is written. media/a.png is relative to
    // in/, the source's folder, and a deck in out/ names it ../in/media/a.png; an absolute path
    // stays as it is.
    const TImportTable table = TImporter::Read(
        folder.Write("in/s.csv", "Question,Question.File,Answer.File\nq,media/a.png,/abs/b.ogg\n"));
    EXPECT_EQ(TImportDeckWriter(table, folder.File("out/s.txt")).Text(),
              Lines({"[About]", "Title=s", "", "[Card]", "Question.Text=q",
                     "Question.File=../in/media/a.png", "Answer.File=/abs/b.ogg", ""}));
}

TEST(ImportRoundTrip, ExportThenImportGivesTheSameCardsIdsTitleAndFiles)
{
    const TTempFolder folder;
    std::filesystem::create_directories(folder.Path() / "deck");
    std::filesystem::create_directories(folder.Path() / "elsewhere");
    // The values hold separators, quotes, a tab, brackets, a leading = and a bare ;, so the export
    // must quote them and the import must take them back literally. The title holds a comma and
    // quotes.
    const std::string deck =
        Lines({"[About]", "Title=Words, \"mine\"", "Description=From the course", "", "[Card]",
               "Question.Text=a;b=c [d]", "Question.File=media/q.png",
               "Answer.Text=say \"x\", then y", "Answer.File=/abs/a.ogg", "Hint=h\tt", "Note=n",
               "Id=42", "", "[Card]", "Question.Text==starts with equals", "Answer.Text=;", ""});
    const std::string deckFile = folder.Write("deck/R.txt", deck);
    // Both separators; SeparatorFor picks one from the export's extension.
    for (const char* exportName : {"elsewhere/R.csv", "elsewhere/R.tsv"})
    {
        const std::string exportFile = folder.File(exportName);
        const TCsvExporter exporter(deckFile, exportFile, TCsvExporter::SeparatorFor(exportFile));
        exporter.Save();
        EXPECT_EQ(exporter.CardCount(), 2);
        // The file is named from the export's folder, so it is found from there.
        EXPECT_NE(exporter.Text().find("../deck/media/q.png"), std::string::npos);
        // Imported back beside the deck, every value is as it was, and so is every card's key.
        const TImportTable table = TImporter::Read(exportFile);
        // Writing to deckFile resolves ../deck/media/q.png back to media/q.png, and Title and
        // Description come back from the export's header lines.
        EXPECT_EQ(TImportDeckWriter(table, deckFile).Text(), deck) << exportName;
    }
}

TEST(CsvExporter, WritesHeaderLinesAndQuotesOnlyWhereNeeded)
{
    const TTempFolder folder;
    const std::string deckFile = folder.Write(
        "d.txt", "[Card]\r\nQuestion.Text=a,b\r\nAnswer.Text=caf\xE9\r\n\r\n[Card]\r\nHint=h\r\n");
    // A deck without [About] gives #deck the file name and an empty #description. Every row fills
    // all seven columns of the columns line, and only a,b is quoted, since it holds the separator.
    // A byte that is not UTF-8 in the deck is written as UTF-8.
    EXPECT_EQ(TCsvExporter(deckFile, folder.File("d.csv"), ',').Text(),
              "#separator:comma\r\n#html:false\r\n#deck:d.txt\r\n#description:\r\n"
              "#columns:Question,Answer,Hint,Note,Question.File,Answer.File,Id\r\n"
              "\"a,b\",caf\xC3\xA9,,,,,\r\n,,h,,,,\r\n");
}

TEST(ImportAccounting, AVocabularyDocumentKeepsSoundsNotesAndDescriptionAndNamesWhatIsLeft)
{
    const TTempFolder folder;
    const TImportTable table = TImporter::Read(folder.Write(
        "Tree.kvtml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\">\n"
        " <information><title>Trees</title><comment>German and English</comment></information>\n"
        " <identifiers><identifier id=\"0\"><name>German</name></identifier>"
        "<identifier id=\"1\"><name>English</name></identifier></identifiers>\n"
        " <entries>\n  <entry id=\"0\">\n"
        "   <translation id=\"0\"><text>Baum</text><pronunciation>ba\xCA\x8Am</pronunciation>"
        "<sound>De-Baum.ogg</sound></translation>\n"
        "   <translation id=\"1\"><text>tree</text><example>a tall tree</example>"
        "<image>tree.png</image><sound>En-uk-tree.ogg</sound></translation>\n  </entry>\n"
        "  <entry id=\"1\"><translation id=\"0\"><text>gut</text></translation>"
        "<translation id=\"1\"><text>good</text><comparison><comparative>better</comparative>"
        "<superlative>best</superlative></comparison></translation></entry>\n"
        " </entries>\n</kvtml>\n"));
    TImportDeckWriter writer(table, folder.File("Tree.txt"));
    // Pronunciation and example go into Note behind labels, and the comparison forms go in as
    // Forms. The first answer has both a picture and a sound: the picture is kept as Answer.File,
    // and the sound is the one loss. The question side has only a sound and keeps it.
    EXPECT_EQ(
        writer.Text(),
        Lines({"[About]", "Title=Trees", "Description=German and English", "", "[Card]",
               "Question.Text=Baum", "Question.File=De-Baum.ogg", "Answer.Text=tree",
               "Answer.File=tree.png", "Note=Pronunciation: ba\xCA\x8Am Example: a tall tree", "",
               "[Card]", "Question.Text=gut", "Answer.Text=good", "Note=Forms: better, best", ""}));
    ASSERT_EQ(table.Losses().size(), 1u);
    EXPECT_EQ(table.Losses()[0].Kind, "a sound beside a picture is left out");
    EXPECT_EQ(table.Losses()[0].Row, 0);
}

TEST(ImportAccounting, ACardExportKeepsTheAnswerPartAndNamesSecondPictures)
{
    const TTempFolder folder;
    // Each answer field repeats the question before an <hr id=answer> marker, and only what
    // follows it becomes the answer. Of two pictures or two sounds the first is kept, and a sound
    // becomes Answer.File when the answer has no picture.
    const TImportTable table = TImporter::Read(folder.Write(
        "cards.txt", "#separator:tab\n#html:true\n#deck:Capitals\n"
                     "France<img src=\"fr.png\"><img src=\"fr2.png\">\t"
                     "France<img src=\"fr.png\"><img src=\"fr2.png\"><br><hr id=answer><br>Paris\n"
                     "Italy\tItaly<hr id=answer>Rome<br>[sound:roma.ogg][sound:rome.ogg]\n"));
    TImportDeckWriter writer(table, folder.File("Capitals.txt"));
    EXPECT_EQ(writer.Text(), Lines({"[About]", "Title=Capitals", "Description=Capitals", "",
                                    "[Card]", "Question.Text=France", "Question.File=fr.png",
                                    "Answer.Text=Paris", "", "[Card]", "Question.Text=Italy",
                                    "Answer.Text=Rome", "Answer.File=roma.ogg", ""}));
    // Every value that lost its markup counts, each once.
    EXPECT_EQ(writer.ChangedCount(), 3);
    // Each loss gives its kind and its row, counted from 0: the second picture is on the first
    // row, the second sound on the second.
    ASSERT_EQ(table.Losses().size(), 2u);
    EXPECT_EQ(table.Losses()[0].Kind, "a second picture is left out");
    EXPECT_EQ(table.Losses()[0].Row, 0);
    EXPECT_EQ(table.Losses()[1].Kind, "a second sound is left out");
    EXPECT_EQ(table.Losses()[1].Row, 1);
}

TEST(ImportAccounting, CardsThatWouldShareARecordGetStableIdsOfTheirOwn)
{
    const TTempFolder folder;
    const std::string source = folder.Write(
        "Repeated.csv", "Question,Answer,Id\nbank,river side,\nbank,money house,\n"
                        "bank,river side,\ntree,Baum,\nkey,Schl\xC3\xBCssel,\nkey,Taste,7\n");
    // Reads and writes afresh on each call, so comparing two calls shows that the made Ids are
    // reproduced.
    const auto ids = [&]
    {
        const TImportTable table = TImporter::Read(source);
        TImportDeckWriter writer(table, folder.File("Repeated.txt"));
        // Count runs first, before the counts and cards are read.
        writer.Count();
        EXPECT_EQ(writer.MadeIdCount(), 3);
        std::vector<std::string> made;
        for (int row = 0; row < table.RowCount(); ++row)
            made.push_back(writer.CardOf(row)[TImportDeckWriter::Id]);
        return made;
    };
    const std::vector<std::string> first = ids();
    ASSERT_EQ(first.size(), 6u);
    // The three banks differ, even the two alike in every value; the tree needs none, nor the
    // keys: one has the Id the source gave it.
    EXPECT_NE(first[0], "");
    EXPECT_NE(first[1], "");
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[0], first[2]);
    EXPECT_EQ(first[3], "");
    EXPECT_EQ(first[4], "");
    EXPECT_EQ(first[5], "7");
    // A second import of the same source gives the same Ids.
    EXPECT_EQ(ids(), first);
}

struct TMalformedCase
{
    const char* FileName;
    std::string Source;
    const char* Message;
};

TEST(ImportMalformed, OneMessageNamingTheFileAndLineAndNothingWritten)
{
    const std::vector<TMalformedCase> cases = {
        {"quote.csv", "a,b\nc,\"open\nmore\n", "(line 2): a quoted value is not closed."},
        {"after.csv", "a,\"b\"c\n", "(line 1): text follows a closing quote."},
        {"ragged.csv", "a,b\nc,d\n\"x\ny\",z\ne\n",
         "(line 5): this row has 1 values where the first has 2."},
        {"binary.csv", std::string("a,b\nc\0d,e\n", 10),
         "(line 2): it holds a NUL byte, so it is not a text file."},
        {"empty.csv", "", "(line 1): it holds no cards."},
        {"blank.csv", " \r\n\r\n", "(line 1): it holds no cards."},
        {"header.csv", "Question,Answer\n", "(line 1): it holds no cards."},
        {"notxml.kvtml", "apple,Apfel\n", "(line 1): "},
        {"broken.kvtml", "<kvtml>\n<entries>\n<entry><translation id=\"0\">\n</entries>",
         "(line 4): "},
        {"other.xml", "<html><body/></html>", "(line 1): it is not a KVTML document."},
        {"odd.csv",
         "\xFF\xFE"
         "a",
         "it is not valid UTF-16 text."},
        {"anki.txt", "#separator:tab\n#html:true\n", "(line 3): it holds no cards."},
    };
    for (const TMalformedCase& malformed : cases)
    {
        const TTempFolder folder;
        const std::string source = folder.Write(malformed.FileName, malformed.Source);
        const std::string message = ErrorMessageOf<EImportError>([&] { TImporter::Read(source); });
        // Every message starts with the same sentence naming the source.
        EXPECT_EQ(message.rfind("The program could not import the file \"" + source + "\"", 0), 0u)
            << message;
        EXPECT_NE(message.find(malformed.Message), std::string::npos) << message;
    }
}

TEST(ImportMalformed, AMissingFileCannotBeRead)
{
    // A file that cannot be opened gives no line number.
    EXPECT_EQ(ErrorMessageOf<EImportError>([] { TImporter::Read("/nonexistent/x.csv"); }),
              "The program could not import the file \"/nonexistent/x.csv\": it cannot be read.");
}

// Where the export or the imported deck cannot be written (no folder, a full disk, a read-only
// one), one message names the file, and what the folder held before is kept as it was.
TEST(ImportWrites, AFailedWriteNamesTheFileAndKeepsWhatWasThere)
{
    const TTempFolder folder;
    const std::string deck = folder.Write("Deck.txt", Lines({"[Card]", "Question.Text=q", ""}));
    const TImportTable table = TImporter::Read(folder.Write("Words.csv", "one,un\n"));
    const std::vector<std::string> earlier = {"Deck.csv", "Words.txt"};
    // Two targets beyond the missing folder. Each first gets both earlier files; then full is
    // filled and readOnly is made read-only, so what survives the failed writes can be checked.
    const TFullFolder full;
    const TFullFolder readOnly;
    for (const TFullFolder* target : {&full, &readOnly})
        for (const std::string& name : earlier)
            target->Write(name, "earlier");
    full.Fill();
    // SetReadOnly reports whether it took effect; if it did not, that target is skipped.
    const bool isReadOnly = readOnly.SetReadOnly(true);
    struct TTarget
    {
        std::string Folder;
        bool Available;
    };
    // missing names a folder that was never created.
    const std::vector<TTarget> targets = {
        {folder.File("missing"), true},
        {full.File(""), full.Available()},
        {readOnly.File(""), isReadOnly},
    };
    for (const TTarget& target : targets)
    {
        if (!target.Available)
            continue; // a file system of its own needs root
        const std::string exportFile = (std::filesystem::path(target.Folder) / "Deck.csv").string();
        EXPECT_EQ(ErrorMessageOf<EImportError>([&] { TCsvExporter(deck, exportFile, ',').Save(); }),
                  "The program could not write the file \"" + exportFile + "\".");
        const std::string deckFile = (std::filesystem::path(target.Folder) / "Words.txt").string();
        EXPECT_EQ(ErrorMessageOf<EImportError>([&] { TImportDeckWriter(table, deckFile).Save(); }),
                  "The program could not write the deck \"" + deckFile + "\".");
        std::error_code error;
        // The error_code form makes a missing folder an empty listing instead of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(target.Folder, error))
        {
            const std::string name = entry.path().filename().string();
            // filler is passed over; every other entry must be an earlier file, unchanged.
            if (name == "filler")
                continue;
            EXPECT_NE(std::find(earlier.begin(), earlier.end(), name), earlier.end()) << name;
            EXPECT_EQ(TTempFolder::Read(entry.path().string()), "earlier") << name;
        }
    }
}
} // namespace
