#pragma once

class QSize;
class QWidget;

// Forms are designed at 120 pixels per inch with a 15-pixel font. Sizes the form's own font
// as the design sized it for that font: a larger desktop font makes a larger form.
QSize ScaledDesignSize(const QWidget& form, const QSize& designSize);

// The form's minimum and first size: the design size scaled with its font, or what its layout
// needs when that is more, so that no label or field is cut at any font size.
void ApplyDesignSize(QWidget& form, const QSize& designSize);
