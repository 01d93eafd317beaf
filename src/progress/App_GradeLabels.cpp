/*
 * Works out, for one card, the days each grade would schedule by running the memory model forward
 * once per grade, then builds the button and status texts from them. The constructor fills FDays
 * once; Days, Label and Said only read it and give 0 or an empty text for a grade outside 1 to 4.
 */
#include "App_GradeLabels.h"

#include <algorithm>

namespace
{
bool IsGrade(int grade)
{
    return grade >= 1 && grade <= TGradeLabels::Grades;
}

std::string DaysText(int days)
{
    return std::to_string(days) + (days == 1 ? " day" : " days");
}
} // namespace

// The same steps as the record's review, without the fuzz.
TGradeLabels::TGradeLabels(const std::optional<TCardState>& state, std::int64_t now,
                           const TFsrs& fsrs)
{
    const bool known = state && TProgressRecord::IsUsable(*state);
    // Learning days since the last review, held at 0 when the clock went back; an unusable or
    // missing state is scheduled as a first review.
    const int elapsed = known ? std::max(0, TProgressRecord::DayNumber(now) -
                                                TProgressRecord::DayNumber(state->LastReview))
                              : 0;
    for (int grade = 1; grade <= Grades; ++grade)
    {
        const auto given = static_cast<TGrade>(grade);
        const TMemoryState after =
            known ? fsrs.Next(state->Memory, elapsed, given) : fsrs.First(given);
        // FDays is indexed by grade minus one.
        FDays[static_cast<std::size_t>(grade - 1)] = fsrs.Interval(after.Stability);
    }
}

int TGradeLabels::Days(int grade) const
{
    return IsGrade(grade) ? FDays[static_cast<std::size_t>(grade - 1)] : 0;
}

std::string TGradeLabels::Label(int grade) const
{
    if (!IsGrade(grade))
        return {};
    // Again also names the days once it is passed in this exam.
    if (grade == 1)
        return "Again: again in this exam, then " + DaysText(Days(grade));
    return Name(grade) + ": " + DaysText(Days(grade));
}

std::string TGradeLabels::Said(int grade, bool hinted) const
{
    if (!IsGrade(grade))
        return {};
    // A hint changes only what is said for Hard; other grades ignore it.
    if (hinted && grade == 2)
        return "Hard: you asked for the hint";
    if (grade == 1)
        return "Again, again in this exam";
    return Name(grade) + ", next in " + DaysText(Days(grade));
}

std::string TGradeLabels::Name(int grade)
{
    static const char* const names[] = {"Again", "Hard", "Good", "Easy"};
    return IsGrade(grade) ? names[grade - 1] : std::string();
}
