#pragma once

class TExam;
class TExamCard;

// Listens to an exam beside its On* callbacks (the recorder, the window's texts). Each event
// reaches every subscriber once, after the callback, in the order they subscribed.
class TExamSubscriber
{
public:
    virtual ~TExamSubscriber() = default;

    virtual void ExamStarted(const TExam&) {}
    virtual void ExamEnded(const TExam&) {}
    virtual void CardChanged(const TExam&) {}
    virtual void QuestionShown(const TExam&) {}
    virtual void HintShown(const TExam&) {}
    virtual void AnswerShown(const TExam&) {}
    virtual void TimeUp(const TExam&) {}
    // Left by Proceed, a retry or Go Forward, with its outcome (its grade None when that was
    // no review); before the next card shows. Stopping leaves no card.
    virtual void CardLeft(const TExam&, const TExamCard&) {}
    // Go Back returns to this card: what CardLeft reported for it no longer holds. Before the
    // card shows again.
    virtual void CardReturned(const TExam&, const TExamCard&) {}
};
