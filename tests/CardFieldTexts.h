#pragma once

#include "App_Cards.h"

#include <string>
#include <vector>

// What a card holds, in the order of its keys, the Id last.
inline std::vector<std::string> CardFieldTexts(const TNimbaCard& card)
{
    return {card.Question.Text.ToString(),
            card.Question.File.ToString(),
            card.Answer.Text.ToString(),
            card.Answer.File.ToString(),
            card.Hint.ToString(),
            card.Note.ToString(),
            card.Id.ToString()};
}
