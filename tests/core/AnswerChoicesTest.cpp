/*
 * Tests TAnswerChoices, which draws four multiple-choice options from a deck's answers for a seed,
 * and the settings round trip of TAskOptions. Each draw must hold the right answer at index Right
 * and three others that differ from it and from each other under the options' Key, with none
 * empty. A deck with fewer than four such answers, counting the card's own, cannot be drawn from.
 * Draws repeat for a seed, change across seeds and prefer answers of the same script and a similar
 * length.
 */
#include "App_AnswerChoices.h"
#include "App_AskOptions.h"
#include "Tovi_inifiles.h"

#include <gtest/gtest.h>

#include <QString>

#include <set>
#include <vector>

namespace
{
const TAnswerOptions Lenient{true, true, true};

// Turns UTF-8 literals into the QStrings the choices take.
std::vector<QString> Texts(std::initializer_list<const char*> texts)
{
    std::vector<QString> list;
    for (const char* text : texts)
        list.push_back(QString::fromUtf8(text));
    return list;
}

TEST(AnswerChoices, OffersTheAnswerAndThreeOthersNoTwoAlike)
{
    // "Rome", "rome!" and " Rome " are one choice after the options' normalisation.
    const std::vector<QString> answers =
        Texts({"Rome", "rome!", " Rome ", "Paris", "paris", "Berlin", "Madrid", "", "   ", "Wien"});
    const TAnswerChoices choices(answers, Lenient);
    ASSERT_TRUE(choices.CanChoose());
    const TAnswerCheck check(Lenient);
    // Over 50 seeds: "Rome", "rome!" and " Rome " share one key, and the blank answers have an
    // empty key, so none of them may stand beside the right one.
    for (std::uint64_t seed = 0; seed < 50; ++seed)
    {
        const TAnswerChoices::TDraw draw = choices.Draw("Rome", seed);
        ASSERT_EQ(draw.Choices.size(), 4u);
        EXPECT_EQ(draw.Choices[std::size_t(draw.Right)], "Rome");
        std::set<QString> keys;
        for (const QString& choice : draw.Choices)
            keys.insert(check.Key(choice));
        EXPECT_EQ(keys.size(), 4u) << seed;
        EXPECT_FALSE(keys.count(QString()));
    }
}

TEST(AnswerChoices, DrawsTheSameForTheSameSeed)
{
    std::vector<QString> answers;
    for (int index = 0; index < 1000; ++index)
        answers.push_back(QString("answer %1").arg(index));
    const TAnswerChoices choices(answers, Lenient);
    const auto first = choices.Draw("answer 7", 42);
    EXPECT_EQ(first.Choices, choices.Draw("answer 7", 42).Choices);
    EXPECT_EQ(first.Right, choices.Draw("answer 7", 42).Right);
    // Ten seeds must give more than one distinct draw, so the seed really steers it.
    std::set<std::vector<QString>> draws;
    for (std::uint64_t seed = 0; seed < 10; ++seed)
        draws.insert(choices.Draw("answer 7", seed).Choices);
    EXPECT_GT(draws.size(), 1u);
}

TEST(AnswerChoices, PrefersAnswersOfTheSameScriptAndLength)
{
    const std::vector<QString> answers =
        Texts({"\u043a\u043e\u0448\u043a\u0430", "\u0441\u043e\u0431\u0430\u043a\u0430",
               "\u0434\u043e\u043c", "\u0432\u043e\u0434\u0430", "cat", "dog", "house",
               "a very long answer in Latin letters",
               "\u0447\u0440\u0435\u0437\u0432\u044b"
               "\u0447\u0430\u0439\u043d\u043e \u0434\u043b\u0438\u043d\u043d\u044b\u0439 "
               "\u043e\u0442\u0432\u0435\u0442"});
    // The draw for a short Cyrillic word has only Cyrillic answers under ten letters to pick,
    // which leaves out the Latin ones and the long Cyrillic phrase.
    const TAnswerChoices choices(answers, Lenient);
    const auto draw = choices.Draw(QString::fromUtf8("\u043a\u043e\u0448\u043a\u0430"), 3);
    for (const QString& choice : draw.Choices)
    {
        EXPECT_EQ(choice[0].script(), QChar::Script_Cyrillic) << choice.toStdString();
        EXPECT_LT(choice.size(), 10) << choice.toStdString();
    }
}

TEST(AnswerChoices, FewerThanFourDifferentAnswersCannotBeChosen)
{
    EXPECT_FALSE(TAnswerChoices(Texts({"a", "A", "b", "c", "c.", "?!", ""}), Lenient).CanChoose());
    // With default options nothing is folded, so "a" and "A", and "c" and "c.", count apart.
    EXPECT_TRUE(TAnswerChoices(Texts({"a", "A", "b", "c", "c.", "?!", ""}), {}).CanChoose());
    EXPECT_FALSE(TAnswerChoices(Texts({"one"}), Lenient).CanChoose());
    EXPECT_FALSE(TAnswerChoices({}, Lenient).CanChoose());
    // Four in the deck, but the card's own answer is one of only three unlike it.
    const TAnswerChoices choices(Texts({"a", "b", "c", "d"}), Lenient);
    // "B" folds to the key of "b", so it draws as well as "b" does. With "a" twice, only three
    // keys remain and the draw is empty.
    EXPECT_TRUE(choices.Draw("b", 1).Choices.size() == 4u);
    EXPECT_TRUE(choices.Draw("B", 1).Choices.size() == 4u);
    EXPECT_TRUE(TAnswerChoices(Texts({"a", "b", "c", "a"}), Lenient).Draw("a", 1).Choices.empty());
}

// The mode passes through its name as a string: Settings binds the string, and SetModeName turns
// it back after reading.
void LoadAsk(const TMemIniFile& settings, TAskOptions& options)
{
    std::string mode = options.ModeName();
    ReadSettings(settings, TAskOptions::Settings(options, mode));
    options.SetModeName(mode);
}

// Empty settings give the default options. A written Choose reads back equal, and an unknown name
// such as "Sing" leaves the mode as it was.
TEST(AskOptions, KeptInTheSettingsAndReadBack)
{
    TMemIniFile settings("unused.ini");
    TAskOptions options;
    LoadAsk(settings, options);
    EXPECT_TRUE(options == TAskOptions{});
    EXPECT_EQ(options.Mode, TAskMode::Show);
    EXPECT_FALSE(options.ReadAloud);
    options = {TAskMode::Choose, {false, true, false}, true};
    std::string mode = options.ModeName();
    WriteSettings(settings, TAskOptions::Settings(options, mode));
    EXPECT_EQ(settings.ReadString(TAskOptions::Section, "Ask", ""), "Choose");
    TAskOptions read;
    LoadAsk(settings, read);
    EXPECT_TRUE(read == options);
    settings.WriteString(TAskOptions::Section, "Ask", "Sing");
    LoadAsk(settings, read);
    EXPECT_EQ(read.Mode, TAskMode::Choose);
}
} // namespace
