#pragma once

class QSize;
class QWidget;

// Forms are designed at 120 pixels per inch with a 15-pixel font. Sizes the form's own font
// as the design sized it for that font: a larger desktop font makes a larger form.
QSize ScaledDesignSize(const QWidget& form, const QSize& designSize);

// The form's minimum and first size: the design size scaled with its font (within the screen),
// or what its layout needs when that is more, so that no label or field is cut at any font
// size. Whenever its contents change later, the form grows to what they need.
void ApplyDesignSize(QWidget& form, const QSize& designSize);

// Grows the form, and its least size, to what its layout needs now at its width.
void GrowToLayout(QWidget& form);
