#pragma once

#include "App_AnswerCheck.h"

#include <QString>

#include <cstdint>
#include <vector>

// "Choose among four": draws, for a card's answer, three other answers of the deck (in the
// exam's direction) to offer beside it. Two answers the same after TAnswerCheck::Key are one
// choice, so no text is offered twice and none looks like the answer. Answers of a length
// and script like the right one's come first. A draw depends only on the seed.
//
//   TAnswerChoices choices(answersInThisDirection, options.Answer);
//   if (!choices.CanChoose())  // fewer than four different answers
//       say TAnswerChoices::FallbackMessage and ask with "Show the answer" for this exam;
//   const TAnswerChoices::TDraw draw = choices.Draw(card.Answer, seed);
//   // draw.Choices[0..3] are the buttons 1 to 4; draw.Right is the right one's index
class TAnswerChoices
{
public:
    static constexpr int ChoiceCount = 4;
    static const QString FallbackMessage;

    struct TDraw
    {
        std::vector<QString> Choices; // ChoiceCount texts, cleaned; empty when none could be drawn
        int Right = -1;               // index of the card's answer among them
    };

    TAnswerChoices(std::vector<QString> answers, TAnswerOptions options);

    // Whether the answers hold at least four different ones.
    bool CanChoose() const { return FCanChoose; }
    // The answer and three others, in an order of their own. Looks at a bounded sample of
    // the deck's answers first, so a large deck costs little per card; an answer with fewer
    // than three others unlike it gets an empty draw.
    TDraw Draw(const QString& answer, std::uint64_t seed) const;

private:
    struct TCandidate;
    std::vector<QString> FAnswers;
    TAnswerCheck FCheck;
    bool FCanChoose = false;

    bool FindDistinct(int wanted) const;
};
