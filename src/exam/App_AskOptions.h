#pragma once

#include "App_AnswerCheck.h"
#include "Tovi_settingstable.h"

#include <string>
#include <vector>

// How the exam asks a card. With Show every exam is as it always was.
enum class TAskMode
{
    Show,   // "Show the answer": the learner looks and grades
    Type,   // "Type the answer": checked by TAnswerCheck
    Choose, // "Choose among four": drawn by TAnswerChoices
};

// How cards are asked and heard, kept beside the exam rules and the record's options (Due
// Cards Only) in the handler's settings table; the mode is kept by its name:
//
//   std::string mode = options.ModeName();
//   ReadSettings(settings, TAskOptions::Settings(options, mode));
//   options.SetModeName(mode);
struct TAskOptions
{
    TAskMode Mode = TAskMode::Show;
    // For Type and Choose: what a typed answer may get wrong, and what makes two answers the
    // same choice.
    TAnswerOptions Answer{true, false, true};
    bool ReadAloud = false; // "Read cards aloud"

    static const char* const Section;

    // The rows of the options' switches and of the mode's name.
    static std::vector<TSetting> Settings(TAskOptions& options, std::string& modeName);
    std::string ModeName() const;
    // An unknown name keeps the mode.
    void SetModeName(const std::string& name);

    bool operator==(const TAskOptions&) const = default;
};
