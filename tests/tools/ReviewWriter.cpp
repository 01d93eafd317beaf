// A copy of the program's way of writing reviews, as a process of its own: it grades the cards
// of keys 1 to <keys> in turn, <count> times, into the record, and ends once every review is
// written. Usage: orvanta_review_writer <record> <count> <keys> <first time in ms>
#include "App_ReviewQueue.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 5)
        return 2;
    const int count = std::atoi(argv[2]);
    const int keys = std::atoi(argv[3]);
    const std::int64_t start = std::atoll(argv[4]);
    try
    {
        TReviewQueue queue(std::make_shared<TProgressRecord>(argv[1]));
        queue.OnNotice = [](const std::string& message)
        { std::fprintf(stderr, "%s\n", message.c_str()); };
        for (int review = 0; review < count; ++review)
        {
            TPendingReview pending;
            pending.Key.fill(0);
            pending.Key[0] = static_cast<unsigned char>(1 + review % keys);
            pending.Grade = static_cast<TGrade>(1 + review % 3);
            pending.Time = start + review;
            pending.Deck = "writer";
            queue.Add(pending);
            QCoreApplication::processEvents();
        }
        while (queue.Waiting() > 0)
        {
            QThread::msleep(10);
            QCoreApplication::processEvents();
        }
    }
    catch (const EError& error)
    {
        std::fprintf(stderr, "%s\n", error.Message().c_str());
        return 1;
    }
    return 0;
}
