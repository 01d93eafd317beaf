#pragma once

#include "App_ExamCards.h"

#include <QString>

#include <vector>

// What a typed answer may get wrong and still count (as Hard rather than Good).
struct TAnswerOptions
{
    bool IgnoreCase = false;
    bool IgnoreAccents = false;     // marks on Latin and Greek letters only
    bool IgnorePunctuation = false; // every character of the categories P and S

    bool operator==(const TAnswerOptions&) const = default;
};

// One run of the comparison of the typed text against the answer: the same text, text typed
// that the answer does not have, text of the answer the typing left out, or typed text in the
// place of other answer text.
struct TAnswerDiffPiece
{
    enum class TMark
    {
        Same,
        Extra,
        Missing,
        Wrong
    };
    TMark Mark = TMark::Same;
    QString Typed;  // empty for Missing
    QString Answer; // empty for Extra
};

// The outcome of one typed answer.
struct TAnswerResult
{
    TExamGrade Grade = TExamGrade::Again;
    bool Empty = false;  // nothing typed: "I don't know"
    QString Typed;       // as compared: NFC, trimmed, spaces collapsed
    QString Answer;      // likewise; the alternative the typing came closest to
    QString WholeAnswer; // the whole answer, every alternative, as cleaned
    std::vector<TAnswerDiffPiece> Diff;
    // Texts too long to compare character by character are marked as one wrong stretch
    // between their common beginning and end.
    bool CoarseDiff = false;

    // The typed text against the answer, marked without relying on colour: text to add is
    // underlined in "{+…+}", text to drop struck through in "[-…-]" (a wrong stretch is both).
    QString DiffHtml() const;
    // The same marks as plain text.
    QString DiffPlain() const;
    // What is said after the check: "Right.", "Almost: you typed '…', the answer is '…'." or
    // "Wrong: the answer is '…'.".
    QString Sentence() const;
};

// Compares a typed answer with a card's answer. Both are taken to Unicode NFC, trimmed and
// their runs of spaces collapsed, and compared grapheme by grapheme. An answer may hold
// alternatives separated by ";" (any one is right) and lists separated by "|" whose items
// must all be typed, in any order, separated by "|", ";" or ",". Exactly right is Good, right
// only once the options forgive case, accents or punctuation is Hard, anything else (and
// nothing typed) Again. Cost stays linear in the texts: the character diff of longer texts
// is bounded (CoarseDiff).
//
//   TAnswerCheck check(options);
//   if (TAnswerCheck::CanType(card.Answer))  // else ask the card as "Show the answer"
//       result = check.Check(typed, card.Answer);
class TAnswerCheck
{
public:
    explicit TAnswerCheck(TAnswerOptions options = {});

    TAnswerResult Check(const QString& typed, const QString& answer) const;
    // The text the options compare: the cleaned text with case folded, marks dropped from
    // Latin and Greek letters and punctuation and symbols dropped, as the options ask.
    QString Key(const QString& text) const;
    // NFC, trimmed, runs of white space as one space.
    static QString Clean(const QString& text);
    // Whether an answer has text to type (not only blanks, for a card whose answer is a file).
    static bool CanType(const QString& answer);

private:
    struct TAlternative;
    struct TTyped;
    TAnswerOptions FOptions;

    std::vector<TAlternative> Alternatives(const QString& answer) const;
    TTyped ReadTyped(const QString& typed) const;
    TExamGrade Grade(const TTyped& typed, const TAlternative& alternative) const;
    QString StripAccents(const QString& text) const;
};
