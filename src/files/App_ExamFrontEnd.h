#pragma once

#include "App_ExamSubscriber.h"

// What the exam session asks of the window beyond each exam's own events.
class TExamFrontEnd : public TExamSubscriber
{
public:
    // An exam of what is due was asked for and no card is.
    virtual void ShowNothingDue() = 0;
};
