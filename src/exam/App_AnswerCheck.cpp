/*
 * Grades a typed answer against a card's answer and marks where the two differ, grapheme by
 * grapheme. Check cleans both texts, splits the answer into alternatives and reads the typed text
 * once into sorted items and keys. It then grades that reading against each alternative and keeps
 * the best; when every grade is Again, it keeps instead the alternative with the highest Likeness.
 * Diff strips the graphemes the texts share at both ends and runs a Levenshtein table over the
 * middle, unless the table would pass MaxDiffCells. Its steps are merged into pieces through
 * AddPiece, and DiffHtml, DiffPlain and Sentence render the finished result.
 */
#include "App_AnswerCheck.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{
// The character diff's table: a few megabytes, a few milliseconds. Longer texts (beyond their
// common beginning and end) are marked as one stretch.
constexpr std::size_t MaxDiffCells = std::size_t(1) << 22;

using TMark = TAnswerDiffPiece::TMark;

// A text and where its graphemes begin; the last bound is the text's length.
struct TGraphemes
{
    QString Text;
    std::vector<qsizetype> Bounds;

    // Bounds holds both ends of every grapheme, so the count is one less; an empty text has Bounds
    // {0} and a count of 0.
    int Count() const { return int(Bounds.size()) - 1; }
    // The index must lie in [0, Count()), since it reads Bounds at index and index + 1.
    QStringView At(int index) const
    {
        const auto from = Bounds[std::size_t(index)];
        return QStringView(Text).mid(from, Bounds[std::size_t(index) + 1] - from);
    }
    // Grapheme indices, with to allowed to equal Count(); Span(n, n) is empty.
    QStringView Span(int from, int to) const
    {
        const auto start = Bounds[std::size_t(from)];
        return QStringView(Text).mid(start, Bounds[std::size_t(to)] - start);
    }
};

// Bounds starts with 0 and gains each boundary after it, so "ab" gives {0, 1, 2}; the loop stops
// at the first result not past 0, which is -1 once the end is passed.
TGraphemes Split(const QString& text)
{
    TGraphemes graphemes{text, {0}};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        graphemes.Bounds.push_back(at);
    return graphemes;
}

// A surrogate pair is joined into one code point; a lone surrogate is returned as its own unit,
// and an empty view gives 0.
char32_t FirstCodePoint(QStringView text)
{
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text.isEmpty() ? 0 : text[0].unicode();
}

// The three mark categories (Mn, Mc, Me), which NFD splits off their base letters.
bool IsMark(char32_t code)
{
    const auto category = QChar::category(code);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// Every P and S category, as the IgnorePunctuation option in the header promises.
bool IsPunctuationOrSymbol(char32_t code)
{
    switch (QChar::category(code))
    {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

// Drops the code points for which the test holds.
template <typename TTest> QString WithoutCodePoints(const QString& text, TTest test)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype at = 0; at < text.size();)
    {
        // Two units make one code point only when a low surrogate follows; a lone or trailing high
        // surrogate is tested by itself.
        const qsizetype length =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2
                                                                                                : 1;
        if (!test(FirstCodePoint(QStringView(text).mid(at, length))))
            kept.append(QStringView(text).mid(at, length));
        at += length;
    }
    return kept;
}

// Splits at any of the separators; keeps the cleaned, non-empty parts.
std::vector<QString> Parts(const QString& text, const QString& separators)
{
    std::vector<QString> parts;
    qsizetype from = 0;
    // The index runs to text.size() inclusive so the part after the last separator is flushed too;
    // "a;;b" gives "a" and "b", the empty middle part being dropped after cleaning.
    for (qsizetype at = 0; at <= text.size(); ++at)
    {
        if (at < text.size() && !separators.contains(text[at]))
            continue;
        QString part = TAnswerCheck::Clean(text.mid(from, at - from));
        if (!part.isEmpty())
            parts.push_back(std::move(part));
        from = at + 1;
    }
    return parts;
}

// True when any UTF-16 unit has bidi class R or AL.
bool HasRightToLeft(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c)
                       {
                           const auto direction = c.direction();
                           return direction == QChar::DirR || direction == QChar::DirAL;
                       });
}

// Appends a run of graphemes to the diff, joining it to the last piece when both are changes.
void AddPiece(std::vector<TAnswerDiffPiece>& diff, bool same, QStringView typed, QStringView answer)
{
    // Empty runs are skipped, so they neither open a piece nor split two changes apart.
    if (typed.isEmpty() && answer.isEmpty())
        return;
    // A new piece starts as Same and is re-marked below when it holds a change.
    if (diff.empty() || (diff.back().Mark == TMark::Same) != same)
        diff.push_back({TMark::Same, {}, {}});
    TAnswerDiffPiece& piece = diff.back();
    piece.Typed += typed;
    piece.Answer += answer;
    // The mark follows from everything joined so far: a Drop ("x", "") then an Add ("", "y") make
    // one piece with Typed "x" and Answer "y", marked Wrong.
    if (!same)
        piece.Mark = piece.Typed.isEmpty()    ? TMark::Missing
                     : piece.Answer.isEmpty() ? TMark::Extra
                                              : TMark::Wrong;
}

// The fewest graphemes to change, drop or add (Levenshtein) over the middle the texts do not
// share; the steps are recorded backwards from the end, then replayed forwards.
void DiffMiddle(const TGraphemes& typed, int typedFrom, int typedTo, const TGraphemes& answer,
                int answerFrom, int answerTo, std::vector<TAnswerDiffPiece>& diff)
{
    // Rows are typed graphemes and columns answer graphemes; the cost table keeps only two rows,
    // but the step table is kept whole for the walk back.
    const int rows = typedTo - typedFrom;
    const int columns = answerTo - answerFrom;
    enum TStep : std::uint8_t
    {
        Keep,
        Change,
        Drop,
        Add
    };
    std::vector<TStep> steps(std::size_t(rows + 1) * std::size_t(columns + 1));
    const auto cell = [&](int row, int column) -> TStep&
    { return steps[std::size_t(row) * std::size_t(columns + 1) + std::size_t(column)]; };
    std::vector<int> previous(std::size_t(columns + 1));
    std::vector<int> current(previous.size());
    // Row 0: reaching column c from no typed text costs c additions.
    for (int column = 0; column <= columns; ++column)
    {
        previous[std::size_t(column)] = column;
        cell(0, column) = Add;
    }
    for (int row = 1; row <= rows; ++row)
    {
        current[0] = row;
        // Column 0: reaching row r with no answer text costs r drops.
        cell(row, 0) = Drop;
        for (int column = 1; column <= columns; ++column)
        {
            const bool equal = typed.At(typedFrom + row - 1) == answer.At(answerFrom + column - 1);
            // Only a strictly smaller cost replaces the diagonal step, so on ties Keep or Change
            // wins over Drop, and Drop over Add.
            int best = previous[std::size_t(column - 1)] + (equal ? 0 : 1);
            TStep step = equal ? Keep : Change;
            if (previous[std::size_t(column)] + 1 < best)
                best = previous[std::size_t(column)] + 1, step = Drop;
            if (current[std::size_t(column - 1)] + 1 < best)
                best = current[std::size_t(column - 1)] + 1, step = Add;
            current[std::size_t(column)] = best;
            cell(row, column) = step;
        }
        // After the swap, current still holds the older row, but each of its cells is written
        // before it is read in the next row.
        previous.swap(current);
    }
    std::vector<TStep> path;
    // Walks back from the bottom-right corner: Add moves left, Drop moves up and the rest move
    // diagonally. Row 0 is all Add and column 0 all Drop, so the walk always ends at (0, 0), whose
    // own step is never read.
    for (int row = rows, column = columns; row > 0 || column > 0;)
    {
        const TStep step = cell(row, column);
        path.push_back(step);
        row -= step == Add ? 0 : 1;
        column -= step == Drop ? 0 : 1;
    }
    int row = typedFrom;
    int column = answerFrom;
    // The reversed path replays the steps from typedFrom and answerFrom forwards, taking one
    // grapheme from each side a step consumes.
    for (auto step = path.rbegin(); step != path.rend(); ++step)
    {
        const QStringView typedPart = *step == Add ? QStringView() : typed.At(row++);
        const QStringView answerPart = *step == Drop ? QStringView() : answer.At(column++);
        AddPiece(diff, *step == Keep, typedPart, answerPart);
    }
}

std::vector<TAnswerDiffPiece> Diff(const QString& typedText, const QString& answerText,
                                   bool& coarse)
{
    const TGraphemes typed = Split(typedText);
    const TGraphemes answer = Split(answerText);
    // head counts the equal leading graphemes.
    int head = 0;
    while (head < typed.Count() && head < answer.Count() && typed.At(head) == answer.At(head))
        ++head;
    int tail = 0;
    // The tail stops short of the head on both sides, so they never overlap: for "aa" against
    // "aaa", head is 2 and tail stays 0.
    while (tail < typed.Count() - head && tail < answer.Count() - head &&
           typed.At(typed.Count() - 1 - tail) == answer.At(answer.Count() - 1 - tail))
        ++tail;
    std::vector<TAnswerDiffPiece> diff;
    AddPiece(diff, true, typed.Span(0, head), answer.Span(0, head));
    const int typedTo = typed.Count() - tail;
    const int answerTo = answer.Count() - tail;
    // Counted as DiffMiddle's table is sized: two middles of 2047 graphemes make 2048 × 2048 =
    // 4194304 cells, just within the limit, while one more grapheme on either side makes the diff
    // coarse.
    const std::size_t cells = std::size_t(typedTo - head + 1) * std::size_t(answerTo - head + 1);
    coarse = cells > MaxDiffCells;
    // The coarse middle becomes one piece, marked Missing, Extra or Wrong by which side is empty.
    if (coarse)
        AddPiece(diff, false, typed.Span(head, typedTo), answer.Span(head, answerTo));
    else
        DiffMiddle(typed, head, typedTo, answer, head, answerTo, diff);
    // When the middle is empty, this Same piece joins the head's, leaving one piece.
    AddPiece(diff, true, typed.Span(typedTo, typed.Count()), answer.Span(answerTo, answer.Count()));
    return diff;
}

// A cheap likeness of two texts (linear): what they share at both ends, less their
// difference in length.
qsizetype Likeness(const QString& one, const QString& other)
{
    // Works on UTF-16 units, not graphemes, and may be negative. "cat" against "cart": head 2
    // ("ca"), tail at most 3 − 2 = 1 and the two final "t" match, less a length difference of 1,
    // gives 2.
    const qsizetype shorter = std::min(one.size(), other.size());
    qsizetype head = 0;
    while (head < shorter && one[head] == other[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && one[one.size() - 1 - tail] == other[other.size() - 1 - tail])
        ++tail;
    return head + tail - std::abs(one.size() - other.size());
}

QString Isolated(const QString& text, bool isolate)
{
    // U+2068 and U+2069 are the Unicode first-strong isolate and pop directional isolate.
    return isolate ? QChar(0x2068) + text + QChar(0x2069) : text;
}
} // namespace

struct TAnswerCheck::TAlternative
{
    QString Text;               // cleaned
    std::vector<QString> Items; // the "|" list's items, cleaned; one for a plain answer
};

TAnswerCheck::TAnswerCheck(TAnswerOptions options) : FOptions(options) {}

// NFC first, then simplified() trims the ends and turns each run of white space into one space.
QString TAnswerCheck::Clean(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C).simplified();
}

bool TAnswerCheck::CanType(const QString& answer)
{
    return !Clean(answer).isEmpty();
}

// Punctuation goes first, then case, then accents.
QString TAnswerCheck::Key(const QString& text) const
{
    QString key = Clean(text);
    if (FOptions.IgnorePunctuation)
        key = WithoutCodePoints(key, IsPunctuationOrSymbol);
    if (FOptions.IgnoreCase)
        key = key.toCaseFolded();
    if (FOptions.IgnoreAccents)
        key = StripAccents(key);
    // Cleaned again because dropping punctuation can leave doubled or edge spaces: "a - b" becomes
    // "a  b", then "a b".
    return Clean(key);
}

// Only Latin and Greek letters carry marks that are accents; elsewhere (й, が) a mark makes
// another letter.
QString TAnswerCheck::StripAccents(const QString& text) const
{
    const TGraphemes graphemes = Split(text);
    QString stripped;
    stripped.reserve(text.size());
    for (int index = 0; index < graphemes.Count(); ++index)
    {
        const QStringView grapheme = graphemes.At(index);
        const auto script = QChar::script(FirstCodePoint(grapheme));
        // A single ASCII unit is kept as it is, without being decomposed.
        if (grapheme.size() == 1 && grapheme[0].unicode() < 0x80)
            stripped += grapheme;
        else if (script == QChar::Script_Latin || script == QChar::Script_Greek)
            stripped += WithoutCodePoints(
                grapheme.toString().normalized(QString::NormalizationForm_D), IsMark);
        else
            stripped += grapheme;
    }
    // Recomposes whatever marks were kept.
    return stripped.normalized(QString::NormalizationForm_C);
}

// The whole answer first (so that typing it all, separators included, is right), then each
// ";" alternative with its "|" items.
std::vector<TAnswerCheck::TAlternative> TAnswerCheck::Alternatives(const QString& answer) const
{
    // The first alternative is always the whole cleaned answer as a single item, and Check falls
    // back on it.
    const QString whole = Clean(answer);
    std::vector<TAlternative> alternatives{{whole, {whole}}};
    const std::vector<QString> parts = Parts(whole, QStringLiteral(";"));
    // With no ";" and no "|", the whole answer is the only alternative. "a; b|c" gives the whole,
    // then "a" with items {"a"} and "b|c" with items {"b", "c"}.
    if (parts.size() == 1 && parts.front() == whole && !whole.contains(u'|'))
        return alternatives;
    for (const QString& part : parts)
        if (std::vector<QString> items = Parts(part, QStringLiteral("|")); !items.empty())
            alternatives.push_back({part, std::move(items)});
    return alternatives;
}

// The typed text read once, both as one answer and as a list, each with the options' keys
// sorted, so that many alternatives cost no more than their own length.
struct TAnswerCheck::TTyped
{
    std::vector<QString> Whole, WholeKeys, Items, ItemKeys;
};

TAnswerCheck::TTyped TAnswerCheck::ReadTyped(const QString& typed) const
{
    // The typed text is split on all three separators, whatever the answer uses.
    TTyped read{{typed}, {Key(typed)}, Parts(typed, QStringLiteral("|;,")), {}};
    for (const QString& item : read.Items)
        read.ItemKeys.push_back(Key(item));
    // Items and keys are sorted apart, so ItemKeys[i] need not be the key of Items[i]; Grade only
    // compares each vector as a whole.
    std::sort(read.Items.begin(), read.Items.end());
    std::sort(read.ItemKeys.begin(), read.ItemKeys.end());
    return read;
}

TExamGrade TAnswerCheck::Grade(const TTyped& typed, const TAlternative& alternative) const
{
    // An alternative of one item is matched against the whole typed text, a list against the typed
    // items.
    const bool list = alternative.Items.size() > 1;
    const std::vector<QString>& typedItems = list ? typed.Items : typed.Whole;
    // A different number of items can never match, so it is Again at once.
    if (typedItems.size() != alternative.Items.size())
        return TExamGrade::Again;
    std::vector<QString> expected = alternative.Items;
    std::sort(expected.begin(), expected.end());
    // Both sides sorted, so a list typed in any order is Good.
    if (typedItems == expected)
        return TExamGrade::Good;
    for (QString& item : expected)
        item = Key(item);
    // An item with nothing left to compare (only punctuation) must be typed exactly.
    if (std::any_of(expected.begin(), expected.end(),
                    [](const QString& key) { return key.isEmpty(); }))
        return TExamGrade::Again;
    // Sorted again because the keys may order differently from their texts. With IgnoreCase,
    // answer "Paris" and typed "paris" differ as texts but share a key, giving Hard.
    std::sort(expected.begin(), expected.end());
    return (list ? typed.ItemKeys : typed.WholeKeys) == expected ? TExamGrade::Hard
                                                                 : TExamGrade::Again;
}

TAnswerResult TAnswerCheck::Check(const QString& typed, const QString& answer) const
{
    TAnswerResult result;
    result.Typed = Clean(typed);
    result.WholeAnswer = Clean(answer);
    // Empty typing stays at the default grade, Again.
    result.Empty = result.Typed.isEmpty();
    const std::vector<TAlternative> alternatives = Alternatives(answer);
    // The whole answer is kept unless a later step picks another alternative.
    const TAlternative* chosen = &alternatives.front();
    const TTyped read = ReadTyped(result.Typed);
    if (!result.Empty)
        for (const TAlternative& alternative : alternatives)
        {
            const TExamGrade grade = Grade(read, alternative);
            // Only a strictly better grade replaces the choice, so the earliest alternative
            // reaching a grade wins, the whole answer first.
            if (grade > result.Grade)
                result.Grade = grade, chosen = &alternative;
        }
    // For a wrong answer, the alternative most like the typing is shown; max_element keeps the
    // first of equal likenesses. Empty typing keeps the whole answer.
    if (result.Grade == TExamGrade::Again && !result.Empty)
        chosen = &*std::max_element(
            alternatives.begin(), alternatives.end(),
            [&](const auto& one, const auto& other)
            { return Likeness(result.Typed, one.Text) < Likeness(result.Typed, other.Text); });
    result.Answer = chosen->Text;
    // A Good answer is one Same piece of the typed text with no diff computed, and CoarseDiff
    // stays false.
    if (result.Grade == TExamGrade::Good)
        result.Diff = {{TMark::Same, result.Typed, result.Typed}};
    else
        result.Diff = Diff(result.Typed, result.Answer, result.CoarseDiff);
    return result;
}

QString TAnswerResult::DiffHtml() const
{
    // The paragraph's direction follows the chosen answer, not the typing.
    QString html = QStringLiteral("<p dir=\"%1\">")
                       .arg(Answer.isRightToLeft() ? QStringLiteral("rtl") : QStringLiteral("ltr"));
    for (const TAnswerDiffPiece& piece : Diff)
    {
        // For Same pieces Typed equals Answer, so only one is written; a Wrong piece writes both,
        // struck typed text first.
        if (piece.Mark == TMark::Same)
            html += piece.Typed.toHtmlEscaped();
        if (!piece.Typed.isEmpty() && piece.Mark != TMark::Same)
            html += QStringLiteral("<s>[-%1-]</s>").arg(piece.Typed.toHtmlEscaped());
        if (!piece.Answer.isEmpty() && piece.Mark != TMark::Same)
            html += QStringLiteral("<u>{+%1+}</u>").arg(piece.Answer.toHtmlEscaped());
    }
    return html + QStringLiteral("</p>");
}

QString TAnswerResult::DiffPlain() const
{
    // Isolated, right-to-left runs keep their brackets around them.
    const bool isolate = HasRightToLeft(Typed) || HasRightToLeft(Answer);
    QString plain;
    for (const TAnswerDiffPiece& piece : Diff)
    {
        // Same as DiffHtml's marks, without escaping.
        if (piece.Mark == TMark::Same)
            plain += piece.Typed;
        if (!piece.Typed.isEmpty() && piece.Mark != TMark::Same)
            plain += QStringLiteral("[-") + Isolated(piece.Typed, isolate) + QStringLiteral("-]");
        if (!piece.Answer.isEmpty() && piece.Mark != TMark::Same)
            plain += QStringLiteral("{+") + Isolated(piece.Answer, isolate) + QStringLiteral("+}");
    }
    return plain;
}

QString TAnswerResult::Sentence() const
{
    // Hard names the chosen alternative; Again names the whole answer, every alternative included.
    switch (Grade)
    {
    case TExamGrade::Good:
        return QStringLiteral("Right.");
    case TExamGrade::Hard:
        return QStringLiteral("Almost: you typed '%1', the answer is '%2'.").arg(Typed, Answer);
    default:
        return QStringLiteral("Wrong: the answer is '%1'.").arg(WholeAnswer);
    }
}
