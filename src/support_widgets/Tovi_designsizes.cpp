#include "Tovi_designsizes.h"

#include <QFontInfo>
#include <QLayout>
#include <QSize>
#include <QWidget>

namespace
{
constexpr double DesignFontPixels = 15.0;
} // namespace

QSize ScaledDesignSize(const QWidget& form, const QSize& designSize)
{
    const double scale = QFontInfo(form.font()).pixelSize() / DesignFontPixels;
    return (QSizeF(designSize) * scale).toSize();
}

void ApplyDesignSize(QWidget& form, const QSize& designSize)
{
    QSize size = ScaledDesignSize(form, designSize);
    if (QLayout* layout = form.layout())
    {
        layout->activate();
        size = size.expandedTo(layout->totalMinimumSize());
    }
    form.setMinimumSize(size);
    form.resize(size);
}
