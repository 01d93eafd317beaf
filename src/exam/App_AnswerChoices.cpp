/*
 * Draws multiple-choice options for a card. The constructor decides once whether the deck holds
 * ChoiceCount answers with distinct non-empty keys. Draw seeds an mt19937_64, visits the answers
 * cyclically from a random start and skips empty keys and any key already seen, the answer's own
 * included. It scores each candidate by grapheme-length difference plus a large penalty for
 * another script, stopping after SampleSize answers once it has enough. The best three then join
 * the right answer and all four are shuffled by the same engine.
 */
#include "App_AnswerChoices.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>

namespace
{
// How many answers one draw weighs against each other before it settles for the likest.
constexpr std::size_t SampleSize = 256;

int GraphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// The script of the first letter; Common for a text without letters.
QChar::Script ScriptOf(const QString& text)
{
    // Looks at UTF-16 units, so a letter written as a surrogate pair is passed over.
    for (const QChar c : text)
        if (c.isLetter())
            return c.script();
    return QChar::Script_Common;
}
} // namespace

const QString TAnswerChoices::FallbackMessage = QStringLiteral(
    "The deck has fewer than four different answers, so this exam shows the answers.");

struct TAnswerChoices::TCandidate
{
    int Unlikeness; // another script weighs more than any difference in length
    QString Text;
};

TAnswerChoices::TAnswerChoices(std::vector<QString> answers, TAnswerOptions options)
    : FAnswers(std::move(answers)), FCheck(options)
{
    FCanChoose = FindDistinct(ChoiceCount);
}

// Returns as soon as the wanted number of distinct non-empty keys has been seen.
bool TAnswerChoices::FindDistinct(int wanted) const
{
    std::set<QString> keys;
    for (const QString& answer : FAnswers)
        if (QString key = FCheck.Key(answer); !key.isEmpty())
            if (keys.insert(std::move(key)); int(keys.size()) >= wanted)
                return true;
    return false;
}

TAnswerChoices::TDraw TAnswerChoices::Draw(const QString& answer, std::uint64_t seed) const
{
    std::mt19937_64 random(seed);
    const QString right = TAnswerCheck::Clean(answer);
    const QString answerKey = FCheck.Key(right);
    const int answerLength = GraphemeCount(right);
    const QChar::Script answerScript = ScriptOf(right);
    // The deck's answers from a random start, each at most once.
    const std::size_t count = FAnswers.size();
    std::vector<TCandidate> candidates;
    std::set<QString> keys{answerKey};
    // An empty deck skips the modulo, which would otherwise divide by zero.
    const std::size_t start = count ? random() % count : 0;
    for (std::size_t visited = 0; visited < count; ++visited)
    {
        // The sample limit applies only once three candidates exist; otherwise the whole deck is
        // visited.
        if (visited >= SampleSize && candidates.size() >= ChoiceCount - 1)
            break;
        const QString& text = FAnswers[(start + visited) % count];
        // keys starts with the answer's own key, so the answer and anything the options make equal
        // to it are never offered.
        if (QString key = FCheck.Key(text); key.isEmpty() || !keys.insert(std::move(key)).second)
            continue;
        const QString clean = TAnswerCheck::Clean(text);
        // An answer of 5 Latin graphemes against a Cyrillic candidate of 7 scores 2 + 1,000,000.
        const int unlikeness = std::abs(GraphemeCount(clean) - answerLength) +
                               (ScriptOf(clean) == answerScript ? 0 : 1'000'000);
        candidates.push_back({unlikeness, clean});
    }
    if (answerKey.isEmpty() || candidates.size() < ChoiceCount - 1)
        return {};
    // A stable sort keeps the visiting order among equal scores, so the random start decides ties.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& one, const auto& other)
                     { return one.Unlikeness < other.Unlikeness; });
    TDraw draw;
    draw.Choices.push_back(right);
    for (int index = 0; index < ChoiceCount - 1; ++index)
        draw.Choices.push_back(candidates[std::size_t(index)].Text);
    std::shuffle(draw.Choices.begin(), draw.Choices.end(), random);
    // The right answer's text is unique among the choices, since every candidate's key differs
    // from its key.
    draw.Right =
        int(std::find(draw.Choices.begin(), draw.Choices.end(), right) - draw.Choices.begin());
    return draw;
}
