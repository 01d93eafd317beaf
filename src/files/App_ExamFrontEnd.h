#pragma once

#include "App_DueTable.h"
#include "App_ExamSubscriber.h"

class TExam;

// What the exam session asks of the window beyond each exam's own events.
class TExamFrontEnd : public TExamSubscriber
{
public:
    // An exam of what is due was asked for and no card is; today is what the day's new cards
    // came to.
    virtual void ShowNothingDue(const TNewCardsToday& today) = 0;
    // Subscribes whatever of the window listens to a new exam.
    virtual void Listen(TExam& exam) = 0;
};
