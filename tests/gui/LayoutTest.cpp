// At a large desktop font no dialog cuts a label, a field or a button: every control gets at
// least the size it asks for.
#include "App_CardDialog.h"
#include "App_ExamRulesDialog.h"
#include "App_FileHistoryDialog.h"
#include "App_MainForm.h"
#include "App_ToolsDialog.h"
#include "App_ViewDialog.h"
#include "TempFolder.h"
#include "TestDesktop.h"
#include "Tovi_designsizes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace
{
// The desktop's font at the given size for the life of a test.
class TScopedApplicationFont
{
public:
    explicit TScopedApplicationFont(int pointSize) : FOriginal(QApplication::font())
    {
        QFont font("DejaVu Sans", pointSize);
        QApplication::setFont(font);
    }
    ~TScopedApplicationFont() { QApplication::setFont(FOriginal); }

private:
    QFont FOriginal;
};

// Text controls must get their whole size hint; the others at least their minimum.
QSize NeededSize(const QWidget& widget)
{
    const bool text = qobject_cast<const QLabel*>(&widget) ||
                      qobject_cast<const QAbstractButton*>(&widget) ||
                      qobject_cast<const QGroupBox*>(&widget);
    QSize needed = text ? widget.sizeHint() : widget.minimumSizeHint();
    if (qobject_cast<const QLineEdit*>(&widget))
        needed.setWidth(widget.fontMetrics().horizontalAdvance(QString(12, '0')));
    return needed;
}

void ExpectNothingCut(QWidget& form)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Nested layouts settle through posted requests.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* widget : form.findChildren<QWidget*>())
    {
        if (!widget->isVisibleTo(&form) || widget->isWindow() || !widget->parentWidget()->layout())
            continue;
        const QSize needed = NeededSize(*widget);
        EXPECT_GE(widget->width(), needed.width())
            << form.objectName().toStdString() << " " << widget->objectName().toStdString()
            << " in a form of " << form.width() << "x" << form.height();
        EXPECT_GE(widget->height(), needed.height())
            << form.objectName().toStdString() << " " << widget->objectName().toStdString();
    }
    // ORVANTA_LAYOUT_SHOTS names a folder for pictures of the forms, to look at by eye.
    const QString shots = qEnvironmentVariable("ORVANTA_LAYOUT_SHOTS");
    if (!shots.isEmpty())
        form.grab().save(QStringLiteral("%1/%2-%3pt.png")
                             .arg(shots, form.objectName())
                             .arg(QFontInfo(form.font()).pointSize()));
    // Laid out, so the user may make it larger.
    EXPECT_GT(form.maximumWidth(), form.minimumWidth()) << form.objectName().toStdString();
    form.hide();
}

struct TFormCase
{
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Make;
};

class LayoutTest : public testing::TestWithParam<int>
{
protected:
    TTempFolder Folder;
    TTestDesktop Desktop;
    TScopedTestDesktop Scope{Desktop};
};

TEST_P(LayoutTest, NoControlOfAnyFormIsCut)
{
    const TScopedApplicationFont font(GetParam());
    const TFormCase forms[] = {
        {"Details", [] { return std::make_unique<TAppExamRulesDialog>(); }},
        {"History", [] { return std::make_unique<TAppFileHistoryDialog>(); }},
        {"Customize", [] { return std::make_unique<TAppViewDialog>(); }},
        {"Options", [] { return std::make_unique<TAppToolsDialog>(); }},
        {"Edit Card", [] { return std::make_unique<TAppCardDialog>(); }},
        {"Main window",
         [this]
         {
             return std::make_unique<TAppMainForm>(Folder.File("Settings.ini"),
                                                   Folder.File("History.ini"));
         }},
    };
    for (const TFormCase& form : forms)
    {
        SCOPED_TRACE(form.Name);
        const std::unique_ptr<QWidget> made = form.Make();
        ExpectNothingCut(*made);
    }
}

INSTANTIATE_TEST_SUITE_P(FontSizes, LayoutTest, testing::Values(9, 18, 26));

// The design size is the least a form takes, grown with its font.
TEST(DesignSize, GrowsWithTheFont)
{
    QSize small;
    {
        const TScopedApplicationFont font(9);
        small = TAppExamRulesDialog().minimumSize();
    }
    const TScopedApplicationFont font(18);
    TAppExamRulesDialog dialog;
    const QSize large = dialog.minimumSize();
    // The design grows with the font as far as the screen; what the layout needs goes further.
    const QSize screen = dialog.screen()->availableGeometry().size();
    EXPECT_GT(large.width(), std::min(small.width() * 3 / 2, screen.width()));
    EXPECT_GT(large.height(), std::min(small.height() * 3 / 2, screen.height()));
}

// A text that grows after the form was sized (a result, a record's figures) grows the form.
TEST(DesignSize, GrowsWhenItsTextGrows)
{
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto* text = new QLabel(QStringLiteral("One line"), &form);
    layout->addWidget(text);
    ApplyDesignSize(form, {200, 60});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    text->setText(QStringList(12, QStringLiteral("A line of the result")).join('\n'));
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GE(text->height(), text->sizeHint().height());
    EXPECT_GE(text->width(), text->sizeHint().width());
}
} // namespace
