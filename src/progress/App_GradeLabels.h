#pragma once

#include "App_Fsrs.h"
#include "App_ProgressRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// What each grade would give one card now, for the grade buttons and for what is said once a
// grade is given. The days are those the record would schedule, computed by the same memory
// model, with the fuzz left out (the record's own due date may fall a day or two beside them).
// Grades are numbered as the record numbers them: 1 Again, 2 Hard, 3 Good, 4 Easy.
//
//   TGradeLabels labels(record.State(key, reversed), now, fsrs);
//   button.setText(labels.Label(3));          // "Good: 9 days"
//   view.SetStatus(labels.Said(2, hinted));   // "Hard: you asked for the hint"
class TGradeLabels
{
public:
    static constexpr int Grades = 4;

    // state: the card's record in the direction drilled, none for a card without one.
    TGradeLabels(const std::optional<TCardState>& state, std::int64_t now, const TFsrs& fsrs);

    // Days until the next review after that grade; 0 for a grade outside 1 to 4.
    int Days(int grade) const;
    // "Again: again in this exam, then 1 day", "Hard: 2 days", "Good: 9 days", "Easy: 15 days".
    std::string Label(int grade) const;
    // What is said once the grade is given: "Good, next in 9 days"; "Again, again in this exam";
    // with hinted (the hint made Hard the grade), "Hard: you asked for the hint".
    std::string Said(int grade, bool hinted = false) const;
    // "Again", "Hard", "Good", "Easy"; empty for a grade outside 1 to 4.
    static std::string Name(int grade);

private:
    std::array<int, Grades> FDays{};
};
