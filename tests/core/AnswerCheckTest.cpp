/*
 * Tests how TAnswerCheck grades a typed answer against a card's answer under three option sets,
 * and what it reports about the difference: plain and HTML marks, a sentence, right-to-left
 * handling, cost on very long input, and the folded keys it builds. The table tests loop over case
 * arrays and stream each case's Why text on failure, so one loop can show many named failures. The
 * grades the cases expect are Good when the texts match after blanks are trimmed and collapsed and
 * NFC is applied, Hard when they match only once a forgiven difference is folded away, and Again
 * otherwise.
 */
#include "App_AnswerCheck.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace
{
// Strict forgives nothing but blanks and NFC. Lenient sets all three options. CaseOnly sets only
// the first, which the cases show to forgive letter case alone.
constexpr TAnswerOptions Strict{};
constexpr TAnswerOptions Lenient{true, true, true};
constexpr TAnswerOptions CaseOnly{true, false, false};

// One grading case; Why only names the case in a failure message.
struct TCheckCase
{
    const char* Typed;
    const char* Answer;
    TAnswerOptions Options;
    TExamGrade Grade;
    const char* Why;
};

// In these cases ';' separates alternative answers, any one of which is enough, and '|' separates
// a list that must be typed whole. The list may come in any order and with ',' ';' or '|' between
// its items, so "green, red" is Good for "red|green", while "red, red" is Again.
const std::vector<TCheckCase> CheckCases = {
    {"Rome", "Rome", Strict, TExamGrade::Good, "the same"},
    {"  Rome ", "Rome", Strict, TExamGrade::Good, "outer blanks"},
    {"New   York", "New York", Strict, TExamGrade::Good, "inner blanks collapse"},
    {"caf\u00e9", "cafe\u0301", Strict, TExamGrade::Good, "NFC: composed equals decomposed"},
    {"rome", "Rome", Strict, TExamGrade::Again, "case counts without the option"},
    {"rome", "Rome", CaseOnly, TExamGrade::Hard, "case forgiven"},
    {"\u039f\u0394\u038c\u03a3", "\u03bf\u03b4\u03cc\u03c2", CaseOnly, TExamGrade::Hard,
     "case folding: final sigma"},
    {"cafe", "caf\u00e9", CaseOnly, TExamGrade::Again, "accents count without the option"},
    {"cafe", "caf\u00e9", Lenient, TExamGrade::Hard, "Latin accent forgiven"},
    {"\u03b1\u03b8\u03b7\u03bd\u03b1", "\u03b1\u03b8\u03ae\u03bd\u03b1", Lenient, TExamGrade::Hard,
     "Greek tonos forgiven"},
    {"\u0438", "\u0439", Lenient, TExamGrade::Again, "\u0439 is a letter of its own"},
    {"\u0435\u0436", "\u0451\u0436", Lenient, TExamGrade::Again, "\u0451 is a letter of its own"},
    {"\u304b", "\u304c", Lenient, TExamGrade::Again, "\u304c is a kana of its own"},
    {"\u306f", "\u3071", Lenient, TExamGrade::Again, "\u3071 is a kana of its own"},
    {"\u3071", "\u306f\u309a", Strict, TExamGrade::Good, "kana composed by NFC"},
    {"Hello world", "Hello, world!", Lenient, TExamGrade::Hard, "ASCII punctuation"},
    {"\u00bfQue tal", "\u00bfQu\u00e9 tal?", Lenient, TExamGrade::Hard, "inverted marks"},
    {"\u6771\u4eac", "\u300c\u6771\u4eac\u300d", Lenient, TExamGrade::Hard, "CJK brackets"},
    {"5", "5 \u20ac", Lenient, TExamGrade::Hard, "currency is a symbol"},
    {"Hello world", "Hello, world!", Strict, TExamGrade::Again, "punctuation counts"},
    {"?!", "?!", Lenient, TExamGrade::Good, "only punctuation, typed as it is"},
    {"!?", "?!", Lenient, TExamGrade::Again, "only punctuation is never forgiven"},
    {"x", "?!", Lenient, TExamGrade::Again, "only punctuation, something else typed"},
    {"car", "car; automobile", Strict, TExamGrade::Good, "first alternative"},
    {"Automobile", "car; automobile", CaseOnly, TExamGrade::Hard, "second alternative, forgiven"},
    {"car; automobile", "car; automobile", Strict, TExamGrade::Good, "the whole answer"},
    {"bus", "car; automobile", Lenient, TExamGrade::Again, "no alternative"},
    {"green, red", "red|green", Strict, TExamGrade::Good, "list in another order"},
    {"red | green", "red|green", Strict, TExamGrade::Good, "list in its order"},
    {"Red; Green", "red|green", CaseOnly, TExamGrade::Hard, "list, case forgiven"},
    {"red", "red|green", Lenient, TExamGrade::Again, "list given in part"},
    {"red, green, blue", "red|green", Lenient, TExamGrade::Again, "list with one too many"},
    {"red, red", "red|green", Lenient, TExamGrade::Again, "an item twice is not both"},
    {"\u05e9\u05dc\u05d5\u05dd", "\u05e9\u05dc\u05d5\u05dd", Strict, TExamGrade::Good,
     "right to left"},
    {"\u0645\u0631\u062d\u0628\u0627", "\u0645\u064e\u0631\u0652\u062d\u064e\u0628\u064b\u0627",
     Lenient, TExamGrade::Again, "Arabic vowel marks are not Latin accents"},
    {"", "Rome", Lenient, TExamGrade::Again, "nothing typed"},
    {"   ", "Rome", Lenient, TExamGrade::Again, "only blanks typed"},
    {"Rome", "   ", Lenient, TExamGrade::Again, "only blanks as the answer"},
};

TEST(AnswerCheck, GradesByTheRules)
{
    // The grades are compared as int so that a failure prints plain numbers.
    for (const TCheckCase& c : CheckCases)
    {
        const TAnswerResult result =
            TAnswerCheck(c.Options).Check(QString::fromUtf8(c.Typed), QString::fromUtf8(c.Answer));
        EXPECT_EQ(int(result.Grade), int(c.Grade)) << c.Why;
    }
}

// A typing of blanks alone sets Empty. Its diff inserts the whole answer, and its sentence is the
// same as for a wrong answer; a real wrong typing such as "Paris" does not set Empty.
TEST(AnswerCheck, NothingTypedIsIDontKnow)
{
    const TAnswerResult result = TAnswerCheck(Lenient).Check(" ", "Rome");
    EXPECT_TRUE(result.Empty);
    EXPECT_EQ(result.DiffPlain(), "{+Rome+}");
    EXPECT_EQ(result.Sentence(), "Wrong: the answer is 'Rome'.");
    EXPECT_FALSE(TAnswerCheck(Lenient).Check("Paris", "Rome").Empty);
}

struct TDiffCase
{
    const char* Typed;
    const char* Answer;
    const char* Plain;
    const char* Sentence;
};

// In Plain, [-x-] marks text typed but not in the answer and {+x+} text of the answer not typed.
// The diff is taken against the closest alternative ("automobil" against "automobile"), yet a
// Wrong sentence quotes the whole answer, while an Almost sentence quotes only the alternative
// that matched.
const std::vector<TDiffCase> DiffCases = {
    {"color", "color", "color", "Right."},
    {"colour", "color", "colo[-u-]r", "Wrong: the answer is 'color'."},
    {"Color!", "color", "[-C-]{+c+}olor[-!-]",
     "Almost: you typed 'Color!', the answer is 'color'."},
    {"Paris", "Rome", "[-Paris-]{+Rome+}", "Wrong: the answer is 'Rome'."},
    {"Rme", "Rome", "R{+o+}me", "Wrong: the answer is 'Rome'."},
    {"Rone", "Rome", "Ro[-n-]{+m+}e", "Wrong: the answer is 'Rome'."},
    {"cafe", "caf\u00e9", "caf[-e-]{+\u00e9+}",
     "Almost: you typed 'cafe', the answer is 'caf\u00e9'."},
    // A decomposed letter is one grapheme: the whole of it is wrong, not half.
    {"\u0438\u0434", "\u0438\u0306\u0434", "[-\u0438-]{+\u0439+}\u0434",
     "Wrong: the answer is '\u0439\u0434'."},
    {"bus", "car; automobile", "[-bus-]{+car+}", "Wrong: the answer is 'car; automobile'."},
    {"automobil", "car; automobile", "automobil{+e+}", "Wrong: the answer is 'car; automobile'."},
    {"Automobile", "car; automobile", "[-A-]{+a+}utomobile",
     "Almost: you typed 'Automobile', the answer is 'automobile'."},
};

TEST(AnswerCheck, MarksTheDifferencesAndSaysThem)
{
    for (const TDiffCase& c : DiffCases)
    {
        // Built anew for each case, with the same three options as Lenient.
        const TAnswerCheck check({true, true, true});
        const TAnswerResult result =
            check.Check(QString::fromUtf8(c.Typed), QString::fromUtf8(c.Answer));
        EXPECT_EQ(result.DiffPlain().toStdString(), c.Plain);
        EXPECT_EQ(result.Sentence().toStdString(), c.Sentence);
    }
}

TEST(AnswerCheck, MarksInHtmlWithoutColour)
{
    // Markup in the typing is escaped. Deletions go in <s> and insertions in <u>, with the bracket
    // marks kept, so the difference reads without colour.
    const TAnswerResult result = TAnswerCheck(Lenient).Check("<b>x", "<b>y");
    EXPECT_EQ(result.DiffHtml(), "<p dir=\"ltr\">&lt;b&gt;<s>[-x-]</s><u>{+y+}</u></p>");
}

// A Hebrew answer with its last letter missing: the paragraph takes dir="rtl".
TEST(AnswerCheck, KeepsRightToLeftMarksInPlace)
{
    const QString answer = QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd");
    const TAnswerResult result = TAnswerCheck(Strict).Check(answer.left(3), answer);
    EXPECT_TRUE(result.DiffHtml().startsWith("<p dir=\"rtl\">"));
    // The missing letter is isolated, so its brackets stay around it in any direction.
    EXPECT_EQ(result.DiffPlain(), answer.left(3) + "{+\u2068" + answer.right(1) + "\u2069+}");
}

// The answer is 100,000 'a' followed by 100,000 combining acutes. Two letters changed at 50,000
// and 60,000 make the check fall back to a coarse diff, which still keeps the first 50,000 letters
// unmarked before "[-b".
TEST(AnswerCheck, LongAnswersCostLittle)
{
    const QString answer = QString(100'000, u'a') + QString(100'000, u'\u0301');
    QString typed = TAnswerCheck::Clean(answer);
    typed[50'000] = u'b';
    typed[60'000] = u'c';
    const TAnswerResult nearly = TAnswerCheck(Lenient).Check(typed, answer);
    EXPECT_EQ(nearly.Grade, TExamGrade::Again);
    EXPECT_TRUE(nearly.CoarseDiff);
    EXPECT_TRUE(nearly.DiffPlain().startsWith(typed.left(50'000) + "[-b"));

    // A short typing against a long answer needs no coarse diff: the whole answer is one
    // insertion.
    const TAnswerResult nothing = TAnswerCheck(Lenient).Check("x", QString(100'000, u'y'));
    EXPECT_FALSE(nothing.CoarseDiff);
    EXPECT_EQ(nothing.DiffPlain(), "[-x-]{+" + QString(100'000, u'y') + "+}");
    EXPECT_EQ(TAnswerCheck(Lenient).Check(answer, answer).Grade, TExamGrade::Good);

    // Many alternatives and lists against a long typing: each is read once.
    QString lists;
    // This builds 20,000 alternatives "a0|b; a1|b; …", each a two-item list. "B, A19999" matches
    // the last one in another order with case forgiven, so it grades Hard.
    for (int index = 0; index < 20'000; ++index)
        lists += QString("a%1|b; ").arg(index);
    const TAnswerResult many = TAnswerCheck(Lenient).Check(QString(100'000, u'b'), lists);
    EXPECT_EQ(many.Grade, TExamGrade::Again);
    EXPECT_EQ(TAnswerCheck(Lenient).Check("B, A19999", lists).Grade, TExamGrade::Hard);
}

// Lenient keys trim, collapse blanks, drop punctuation and fold case and Latin accents, so " Été,
// déjà ! " becomes "ete deja". The Cyrillic capital short i only lowercases, and ё stays as it is.
// A Strict key only trims. CanType is false for blanks and tabs alone but true for a lone "?".
TEST(AnswerCheck, KeysFoldWhatTheOptionsForgive)
{
    const TAnswerCheck check(Lenient);
    EXPECT_EQ(check.Key(QString::fromUtf8("  \u00c9t\u00e9,  d\u00e9j\u00e0 ! ")), "ete deja");
    EXPECT_EQ(check.Key(QString::fromUtf8("\u0419\u0451\u0436")),
              QString::fromUtf8("\u0439\u0451\u0436"));
    EXPECT_EQ(TAnswerCheck(Strict).Key(" A,b "), "A,b");
    EXPECT_FALSE(TAnswerCheck::CanType(" \t "));
    EXPECT_TRUE(TAnswerCheck::CanType("?"));
}
} // namespace
