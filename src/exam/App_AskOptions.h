#pragma once

#include "App_AnswerCheck.h"

class TMemIniFile;

// How the exam asks a card. With Show every exam is as it always was.
enum class TAskMode
{
    Show,   // "Show the answer": the learner looks and grades
    Type,   // "Type the answer": checked by TAnswerCheck
    Choose, // "Choose among four": drawn by TAnswerChoices
};

// How cards are asked and heard, kept beside the exam rules and the record's options (Due
// Cards Only), in the same section of Settings.ini:
//
//   options.Load(settings);   // in the handler's LoadSettings
//   options.Save(settings);   // in its SaveSettings
struct TAskOptions
{
    TAskMode Mode = TAskMode::Show;
    // For Type and Choose: what a typed answer may get wrong, and what makes two answers the
    // same choice.
    TAnswerOptions Answer{true, false, true};
    bool ReadAloud = false; // "Read cards aloud"

    static const char* const Section;

    // A missing or unknown value keeps what the record holds.
    void Load(const TMemIniFile& settings);
    void Save(TMemIniFile& settings) const;

    bool operator==(const TAskOptions&) const = default;
};
