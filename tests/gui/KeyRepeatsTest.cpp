// A held key's repeats are told from fresh presses, marked or not, and a quick burst of one key
// keeps every stroke.
#include "App_KeyRepeats.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <vector>

namespace
{
struct TStroke
{
    QEvent::Type Type;
    int Key;
    quint64 Timestamp;
    bool Marked; // as a repeat by the toolkit
    bool Repeat; // what IsRepeat must answer
};

struct TRepeatCase
{
    const char* Name;
    std::vector<TStroke> Strokes;
};

constexpr auto Press = QEvent::KeyPress;
constexpr auto Release = QEvent::KeyRelease;
constexpr auto Override = QEvent::ShortcutOverride;

class KeyRepeatCases : public testing::TestWithParam<TRepeatCase>
{
};

TEST_P(KeyRepeatCases, AnswerEachStroke)
{
    TKeyRepeats repeats;
    int index = 0;
    for (const TStroke& stroke : GetParam().Strokes)
    {
        QKeyEvent key(stroke.Type, stroke.Key, Qt::NoModifier, QString(), stroke.Marked);
        key.setTimestamp(stroke.Timestamp);
        EXPECT_EQ(repeats.IsRepeat(key), stroke.Repeat) << "stroke " << index;
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(Strokes, KeyRepeatCases,
                         testing::Values(TRepeatCase{"MarkedRepeats",
                                                     {{Press, Qt::Key_Space, 100, false, false},
                                                      {Release, Qt::Key_Space, 600, true, true},
                                                      {Press, Qt::Key_Space, 600, true, true}}},
                                         TRepeatCase{"UnmarkedRepeatsOfAHeldKey",
                                                     {{Override, Qt::Key_Space, 100, false, false},
                                                      {Press, Qt::Key_Space, 100, false, false},
                                                      {Release, Qt::Key_Space, 600, false, false},
                                                      {Override, Qt::Key_Space, 600, false, true},
                                                      {Press, Qt::Key_Space, 600, false, true},
                                                      {Release, Qt::Key_Space, 630, false, false},
                                                      {Press, Qt::Key_Space, 630, false, true},
                                                      {Release, Qt::Key_Space, 640, false, false},
                                                      {Press, Qt::Key_Space, 900, false, false}}},
                                         TRepeatCase{"AQuickBurstKeepsEveryStroke",
                                                     {{Press, Qt::Key_Space, 100, false, false},
                                                      {Release, Qt::Key_Space, 150, false, false},
                                                      {Press, Qt::Key_Space, 150, false, false},
                                                      {Release, Qt::Key_Space, 200, false, false},
                                                      {Press, Qt::Key_Space, 200, false, false}}},
                                         TRepeatCase{"AnotherKeyAtTheReleaseIsFresh",
                                                     {{Press, Qt::Key_Space, 100, false, false},
                                                      {Release, Qt::Key_Space, 600, false, false},
                                                      {Press, Qt::Key_1, 600, false, false}}},
                                         TRepeatCase{"NoTimestampsNoGuess",
                                                     {{Press, Qt::Key_Space, 0, false, false},
                                                      {Release, Qt::Key_Space, 0, false, false},
                                                      {Press, Qt::Key_Space, 0, false, false}}}),
                         [](const testing::TestParamInfo<TRepeatCase>& info)
                         { return info.param.Name; });
} // namespace
