#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The controls of the window that Tab is to reach: shown, enabled, taking focus by Tab, and
// not standing in for another.
inline std::vector<QWidget*> TabStops(QWidget& window)
{
    std::vector<QWidget*> stops;
    for (QWidget* child : window.findChildren<QWidget*>())
        if (child->window() == &window && child->isVisibleTo(&window) && child->isEnabled() &&
            !child->focusProxy() && (child->focusPolicy() & Qt::TabFocus) != 0)
            stops.push_back(child);
    std::sort(stops.begin(), stops.end());
    return stops;
}

// The controls that Tab (or Shift+Tab) focuses, from the focused one until the focus is back
// there; at most twice as many steps as the window has widgets.
inline std::vector<QWidget*> TabCycle(QWidget& window, bool backwards)
{
    QWidget* const start = QApplication::focusWidget();
    std::vector<QWidget*> visited{start};
    const std::size_t limit = 2 * window.findChildren<QWidget*>().size();
    while (start && visited.size() < limit)
    {
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        if (QApplication::focusWidget() == start)
            break;
        visited.push_back(QApplication::focusWidget());
    }
    return visited;
}

// The controls by their class and name, for a failure's message.
inline std::string Describe(const std::vector<QWidget*>& controls)
{
    std::string text;
    for (const QWidget* control : controls)
        text += std::string(control ? control->metaObject()->className() : "(none)") + " \"" +
                (control ? control->accessibleName().toStdString() : "") + "\"; ";
    return text;
}

// Tab visits every control once and comes back to the first, and Shift+Tab goes the same way
// back. The window must be shown and active, with the focus on one of its controls.
inline void ExpectWholeTabCycle(QWidget& window)
{
    std::vector<QWidget*> forward = TabCycle(window, false);
    std::vector<QWidget*> backward = TabCycle(window, true);
    std::reverse(backward.begin() + 1, backward.end());
    EXPECT_EQ(backward, forward) << "forward: " << Describe(forward)
                                 << "\nbackward: " << Describe(backward);
    std::sort(forward.begin(), forward.end());
    EXPECT_EQ(forward, TabStops(window))
        << "tab: " << Describe(forward) << "\nstops: " << Describe(TabStops(window));
}
