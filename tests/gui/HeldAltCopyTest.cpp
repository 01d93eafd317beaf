// The accessibility bridge's late copies of Alt keys never reach the window; everything else
// does, a real Alt and the keys sent to a widget included.
#include "App_Application.h"

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace
{
class TKeyCounter : public QObject
{
public:
    int Keys = 0;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            ++Keys;
        return false;
    }
};

struct TCopyCase
{
    const char* Name;
    QEvent::Type Type;
    int Key;
    quint64 Timestamp;
    bool ToWindow; // else to a widget, as a test's keys go
    bool Delivered;
};

class HeldAltCopyCases : public testing::TestWithParam<TCopyCase>
{
};

TEST_P(HeldAltCopyCases, ReachTheReceiverOrNot)
{
    const TCopyCase& c = GetParam();
    QWindow window;
    QWidget widget;
    QObject& receiver = c.ToWindow ? static_cast<QObject&>(window) : widget;
    TKeyCounter counter;
    receiver.installEventFilter(&counter);
    QKeyEvent key(c.Type, c.Key, Qt::NoModifier);
    key.setTimestamp(c.Timestamp);
    QCoreApplication::sendEvent(&receiver, &key);
    EXPECT_EQ(counter.Keys, c.Delivered ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldAltCopyCases,
    testing::Values(TCopyCase{"AltPressCopy", QEvent::KeyPress, Qt::Key_Alt, 0, true, false},
                    TCopyCase{"AltReleaseCopy", QEvent::KeyRelease, Qt::Key_Alt, 0, true, false},
                    TCopyCase{"MetaReleaseCopy", QEvent::KeyRelease, Qt::Key_Meta, 0, true, false},
                    TCopyCase{"LetterCopy", QEvent::KeyRelease, Qt::Key_P, 0, true, true},
                    TCopyCase{"AltWithItsTime", QEvent::KeyRelease, Qt::Key_Alt, 5000, true, true},
                    TCopyCase{"AltToAWidget", QEvent::KeyRelease, Qt::Key_Alt, 0, false, true}),
    [](const testing::TestParamInfo<TCopyCase>& info) { return info.param.Name; });
} // namespace
