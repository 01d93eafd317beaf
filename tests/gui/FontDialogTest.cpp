// The real font picker opens on the font it is given, and OK without a change gives it back.
#include "Tovi_desktop.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
struct TFontCase
{
    const char* Family;
    bool Bold;
    bool Italic;
    int Size;
};

class FontDialogCases : public testing::TestWithParam<TFontCase>
{
};

TEST_P(FontDialogCases, OpensOnTheFontAndOkWithoutAChangeKeepsIt)
{
    const TFontCase& c = GetParam();
    // A missing family would leave QFont with a substituted family, so the family check could not
    // pass; the case is skipped instead of failed.
    if (!QFontDatabase::families().contains(c.Family))
        GTEST_SKIP() << c.Family << " is not installed";
    QFont font(c.Family, c.Size);
    font.setBold(c.Bold);
    font.setItalic(c.Italic);
    QFont shown;
    // Owned by the test, so that a dialog that never opens leaves no answer behind for the
    // next test's dialog.
    QTimer answer;
    answer.setSingleShot(true);
    // A zero-interval single-shot timer fires only once an event loop runs, which here is inside
    // the modal loop that ExecuteFontDialog starts. The handler records the font the dialog opened
    // on and accepts it without a change. ASSERT_NE inside the lambda returns only from the
    // lambda, so the test goes on and fails through its later checks.
    QObject::connect(&answer, &QTimer::timeout,
                     [&shown]
                     {
                         auto* dialog =
                             qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
                         ASSERT_NE(dialog, nullptr);
                         shown = dialog->currentFont();
                         dialog->accept();
                     });
    answer.start(0);
    TDesktop desktop;
    QFont chosen = font;
    ASSERT_TRUE(desktop.ExecuteFontDialog(chosen));
    // Both fonts must match the case: the one the dialog showed on opening and the one handed back
    // after OK.
    for (const QFont& seen : {shown, chosen})
    {
        EXPECT_EQ(seen.family(), c.Family);
        // The style name helps explain a bold or italic mismatch, since those flags come from the
        // chosen style.
        EXPECT_EQ(seen.bold(), c.Bold) << seen.styleName().toStdString();
        EXPECT_EQ(seen.italic(), c.Italic) << seen.styleName().toStdString();
        EXPECT_EQ(seen.pointSize(), c.Size);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FontDialogCases,
                         testing::Values(TFontCase{"DejaVu Sans", false, false, 12},
                                         TFontCase{"DejaVu Sans", true, false, 18},
                                         TFontCase{"DejaVu Sans", false, true, 9},
                                         TFontCase{"DejaVu Sans", true, true, 12},
                                         TFontCase{"DejaVu Serif", false, false, 14},
                                         TFontCase{"DejaVu Sans Mono", true, false, 11}));
} // namespace
