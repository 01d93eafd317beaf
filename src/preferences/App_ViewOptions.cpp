/*
 * Translates the message-area options to and from Qt widgets: the stored colour encoding, a
 * contrast check for system text colours, a text form of the font styles, and font building.
 * SetMessageLook writes a look onto a widget, keeping the raw colour values and the font name as
 * widget properties; GetMessageLook reads them back, so a system colour or the name "Default"
 * survives the round trip. SetMessageFont merges a picked font into the look already on the
 * widget.
 */
#include "App_ViewOptions.h"

#include "Tovi_programfiles.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace
{
// MessageFont keeps the application's family for this name instead of asking for a typeface called
// so.
const char* const DefaultFontName = "Default";

// The stored values live on the widget itself, so that a system colour stays a system colour.
const char* const BackgroundProperty = "messageBackgroundColor";
const char* const ForegroundProperty = "messageForegroundColor";
const char* const FontNameProperty = "messageFontName";

// Sizes outside this range would make the area unusable or overflow the font engine.
constexpr int MinFontSize = 1;
constexpr int MaxFontSize = 999;

struct TSystemColor
{
    // The low byte of a stored system colour.
    int Index;
    QPalette::ColorRole Role;
};

// The system colours this program stores, by their index, and the palette roles they stand for.
const TSystemColor SystemColors[] = {
    {5, QPalette::Base},        {7, QPalette::WindowText},       {8, QPalette::WindowText},
    {13, QPalette::Highlight},  {14, QPalette::HighlightedText}, {15, QPalette::Button},
    {18, QPalette::ButtonText}, {23, QPalette::ToolTipText},     {24, QPalette::ToolTipBase},
};

// A linear search; an index missing from the table gives the window text role.
QPalette::ColorRole SystemColorRole(int index)
{
    for (const TSystemColor& color : SystemColors)
    {
        if (color.Index == index)
            return color.Role;
    }
    return QPalette::WindowText;
}

// Relative luminance and contrast ratio as the web's accessibility guideline defines them.
double Luminance(const QColor& color)
{
    auto channel = [](double value)
    { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    // Each channel is in 0..1. White gives 1.0 and black 0.0, so black on white has the ratio (1 +
    // 0.05) / (0 + 0.05) = 21, the largest possible, and any colour against itself gives 1.
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double ContrastRatio(const QColor& first, const QColor& second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The least ratio ReadableForeground accepts for a system text colour.
constexpr double MinContrastRatio = 4.5;

TColor StoredColor(const QWidget& widget, const char* property, TColor defaultValue)
{
    const QVariant value = widget.property(property);
    // A widget that never went through SetMessageLook has no property and reads as the default.
    return value.isValid() ? static_cast<TColor>(value.toInt()) : defaultValue;
}

QFont MessageFont(const QWidget& widget, const TMessageOptions& options)
{
    // Starting from the application font lets every attribute not set below follow it.
    QFont font = QApplication::font();
    if (options.FontName != DefaultFontName)
        font.setFamily(TextToQt(options.FontName));
    font.setBold(options.FontStyles.Bold);
    font.setItalic(options.FontStyles.Italic);
    font.setUnderline(options.FontStyles.Underline);
    font.setStrikeOut(options.FontStyles.StrikeOut);
    const bool sizeUsable = options.FontSize >= MinFontSize && options.FontSize <= MaxFontSize;
    // An unusable size, say 0 or 1000, keeps the widget's current size; SetMessageLook sets the
    // new font only after building it, so that size is still the old one.
    font.setPointSize(sizeUsable ? options.FontSize : widget.font().pointSize());
    return font;
}
} // namespace

QColor ColorToQt(TColor color)
{
    // The top bit makes the value negative; the low byte is the system colour index, e.g.
    // clWindowText gives 0x08.
    if (color < 0)
        return QApplication::palette().color(SystemColorRole(color & 0xFF));
    // Red is the low byte: 0x563412 gives red 0x12, green 0x34, blue 0x56.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor ColorFromQt(const QColor& color)
{
    // The inverse for RGB colours; the top bit is never set, so a picked colour is never a system
    // colour.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

bool TMessageOptions::HasChosenColors() const
{
    const TMessageOptions design;
    // A default-constructed TMessageOptions holds the desktop's colours.
    return BackgroundColor != design.BackgroundColor || ForegroundColor != design.ForegroundColor;
}

void TMessageOptions::ForgetUnchosenColors()
{
    // Both conditions must hold; white on any other colour counts as chosen.
    if (BackgroundColor == clWhite &&
        (ForegroundColor == clWindowText || ForegroundColor == clBlack))
    {
        const TMessageOptions design;
        BackgroundColor = design.BackgroundColor;
        ForegroundColor = design.ForegroundColor;
    }
}

std::string FontStylesToText(const TFontStyles& styles)
{
    std::string text;
    // Always four characters in this order, e.g. bold and underline give "1010".
    for (bool style : {styles.Bold, styles.Italic, styles.Underline, styles.StrikeOut})
        text += style ? '1' : '0';
    return text;
}

TFontStyles FontStylesFromText(const std::string& text)
{
    // "1" alone gives bold only; an empty text gives no styles.
    auto isSet = [&text](std::size_t position)
    { return position < text.size() && text[position] != '0'; };
    return {isSet(0), isSet(1), isSet(2), isSet(3)};
}

QColor ReadableForeground(TColor foreground, TColor background)
{
    const QColor text = ColorToQt(foreground);
    const QColor back = ColorToQt(background);
    // A non-negative (RGB) foreground is returned whatever its contrast; only a system colour is
    // checked.
    if (foreground >= 0 || ContrastRatio(text, back) >= MinContrastRatio)
        return text;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The higher-contrast one wins; on a tie, black.
    return ContrastRatio(black, back) >= ContrastRatio(white, back) ? black : white;
}

TMessageOptions GetMessageLook(const QWidget& widget)
{
    const TMessageOptions design;
    const QFont font = widget.font();
    const QVariant fontName = widget.property(FontNameProperty);
    // Colours and font name come from the properties, styles and size from the actual font;
    // ShowMedia is left at its default.
    return {StoredColor(widget, BackgroundProperty, design.BackgroundColor),
            StoredColor(widget, ForegroundProperty, design.ForegroundColor),
            fontName.isValid() ? TextFromQt(fontName.toString()) : design.FontName,
            {font.bold(), font.italic(), font.underline(), font.strikeOut()},
            font.pointSize()};
}

void SetMessageLook(QWidget& widget, const TMessageOptions& options)
{
    // A label paints with the window roles, a text view with the base roles: both are set.
    QPalette palette = widget.palette();
    const QColor background = ColorToQt(options.BackgroundColor);
    // The palette may get black or white in place of the foreground, but the property keeps the
    // stored value, so reading back returns the colour as stored.
    const QColor foreground = ReadableForeground(options.ForegroundColor, options.BackgroundColor);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::WindowText, foreground);
    palette.setColor(QPalette::Text, foreground);
    widget.setProperty(BackgroundProperty, options.BackgroundColor);
    widget.setProperty(ForegroundProperty, options.ForegroundColor);
    widget.setPalette(palette);
    // The font is set last, after the name property, because MessageFont takes its fallback size
    // from the font the widget still has.
    widget.setProperty(FontNameProperty, TextToQt(options.FontName));
    widget.setFont(MessageFont(widget, options));
}

void SetMessageFont(QWidget& widget, const QFont& font)
{
    TMessageOptions options = GetMessageLook(widget);
    // The picker may answer with the real name of the typeface the name stood for ("Default",
    // an alias): the name stays unless another typeface was chosen.
    const QFont current = widget.font();
    // Compared with both the requested and the resolved family of the current font.
    if (font.family() != current.family() && font.family() != QFontInfo(current).family())
        options.FontName = TextFromQt(font.family());
    options.FontStyles = {font.bold(), font.italic(), font.underline(), font.strikeOut()};
    // pointSize is -1 for a font sized in pixels; the stored size then stays.
    if (font.pointSize() > 0)
        options.FontSize = font.pointSize();
    SetMessageLook(widget, options);
}
