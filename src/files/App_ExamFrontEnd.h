#pragma once

#include "App_ExamSubscriber.h"

class TExam;

// What the exam session asks of the window beyond each exam's own events.
class TExamFrontEnd : public TExamSubscriber
{
public:
    // An exam of what is due was asked for and no card is.
    virtual void ShowNothingDue() = 0;
    // Subscribes whatever of the window listens to a new exam.
    virtual void Listen(TExam& exam) = 0;
};
