#include "Tovi_designsizes.h"

#include <QEvent>
#include <QFontInfo>
#include <QLayout>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace
{
constexpr double DesignFontPixels = 15.0;
const QString LayoutGrowthName = QStringLiteral("LayoutGrowth");

// What the form's layout needs at the form's width: a wrapped text takes more lines when the
// form is narrow.
QSize LayoutNeeds(QWidget& form)
{
    QLayout* layout = form.layout();
    if (!layout)
        return QSize(0, 0);
    layout->activate();
    QSize needs = layout->totalMinimumSize();
    if (layout->hasHeightForWidth())
        needs.setHeight(std::max(needs.height(), layout->totalHeightForWidth(form.width())));
    return needs;
}

// A form's own least size keeps its layout from raising it: a text that grows after the form
// was made (a result, the figures of a record) grows the form here instead of being cut.
class TLayoutGrowth : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            GrowToLayout(*static_cast<QWidget*>(watched));
        return false;
    }
};
} // namespace

QSize ScaledDesignSize(const QWidget& form, const QSize& designSize)
{
    const double scale = QFontInfo(form.font()).pixelSize() / DesignFontPixels;
    return (QSizeF(designSize) * scale).toSize();
}

void ApplyDesignSize(QWidget& form, const QSize& designSize)
{
    QSize size = ScaledDesignSize(form, designSize);
    // At a large font the design alone may outgrow the screen; what the layout needs still wins.
    if (const QScreen* screen = form.screen())
        size = size.boundedTo(screen->availableGeometry().size());
    size = size.expandedTo(LayoutNeeds(form));
    form.setMinimumSize(size);
    form.resize(size);
    // Found by name: the watcher has no meta-object of its own to be found by.
    if (!form.findChild<QObject*>(LayoutGrowthName, Qt::FindDirectChildrenOnly))
    {
        auto* growth = new TLayoutGrowth(&form);
        growth->setObjectName(LayoutGrowthName);
        form.installEventFilter(growth);
    }
}

void GrowToLayout(QWidget& form)
{
    const QSize needs = LayoutNeeds(form);
    form.setMinimumSize(form.minimumSize().expandedTo(needs));
    if (form.height() < needs.height() || form.width() < needs.width())
        form.resize(form.size().expandedTo(needs));
}
