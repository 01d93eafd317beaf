/*
 * Makes a field value plain in one left-to-right pass: "<" starts a tag, "&" an entity and
 * "[sound:" a sound. Each is handled by its own reader, which appends to FText and returns the
 * position where the pass continues. A construct that is never closed leaves its first character
 * as text, and the pass moves on by one. Files met along the way go through TakeFile, which keeps
 * the first and records each later one as left out.
 */
#include "App_HtmlText.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cctype>

namespace
{
struct TEntity
{
    std::string_view Name;
    std::string_view Text;
};

// These are the named entities the decoder knows; any other name falls through to the numeric
// forms.
constexpr std::array<TEntity, 14> Entities = {{{"amp", "&"},
                                               {"lt", "<"},
                                               {"gt", ">"},
                                               {"quot", "\""},
                                               {"apos", "'"},
                                               {"nbsp", " "},
                                               {"ndash", "\u2013"},
                                               {"mdash", "\u2014"},
                                               {"hellip", "\u2026"},
                                               {"laquo", "\u00AB"},
                                               {"raquo", "\u00BB"},
                                               {"copy", "\u00A9"},
                                               {"lsquo", "\u2018"},
                                               {"rsquo", "\u2019"}}};

// Tags that end a line of text where they stand.
constexpr std::array<std::string_view, 9> BreakingTags = {"br", "div", "/div", "p",  "/p",
                                                          "li", "/li", "tr",   "/tr"};

// The name runs up to a blank, a ">" or a "/" after its first letter, and is lowered. A leading
// "/" is kept, so "BR/" gives "br" and "/DIV" gives "/div".
std::string LowerName(std::string_view tag)
{
    std::string name;
    for (char c : tag)
    {
        if (std::isspace(static_cast<unsigned char>(c)) || c == '>' || (c == '/' && !name.empty()))
            break;
        name += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

// The value of the attribute src in an img tag, quoted or not.
std::string_view SourceOf(std::string_view tag)
{
    std::string lower(tag);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Only an occurrence of "src" followed, past any blanks, by "=" counts, so other text
    // containing "src" in the tag is passed over. The search runs on a lowered copy, so "SRC=" is
    // found too, while the value itself is cut from the tag as written.
    auto at = lower.find("src");
    for (; at != std::string::npos; at = lower.find("src", at + 3))
    {
        auto next = lower.find_first_not_of(" \t\r\n", at + 3);
        if (next != std::string::npos && lower[next] == '=')
            break;
    }
    if (at == std::string::npos)
        return {};
    auto start = tag.find_first_not_of(" \t\r\n", tag.find('=', at) + 1);
    if (start == std::string_view::npos)
        return {};
    const char quote = tag[start];
    // A quoted value ends at its matching quote; an unquoted one ends at a blank, a "/" or a ">".
    if (quote == '"' || quote == '\'')
        return tag.substr(start + 1, tag.find(quote, start + 1) - start - 1);
    return tag.substr(start, tag.find_first_of(" \t\r\n/>", start) - start);
}
} // namespace

THtmlText::THtmlText(std::string_view value, bool markup)
{
    for (std::size_t at = 0; at < value.size();)
    {
        // Tags and entities are read only with markup on, but sounds are taken out either way.
        if (markup && value[at] == '<')
            at = ReadTag(value, at);
        else if (markup && value[at] == '&')
            at = ReadEntity(value, at);
        else if (value.substr(at, 7) == "[sound:")
            at = ReadSound(value, at);
        else
            FText += value[at++];
    }
}

std::size_t THtmlText::ReadTag(std::string_view value, std::size_t at)
{
    const auto end = value.find('>', at);
    if (end == std::string_view::npos)
    {
        FText += value[at];
        return at + 1;
    }
    const std::string_view tag = value.substr(at + 1, end - at - 1);
    const std::string name = LowerName(tag);
    // Each breaking tag becomes one line break, an img tag gives its file, and every other tag
    // vanishes along with its brackets.
    if (std::find(BreakingTags.begin(), BreakingTags.end(), name) != BreakingTags.end())
        FText += '\n';
    else if (name == "img")
        TakeFile(SourceOf(tag), true);
    return end + 1;
}

std::size_t THtmlText::ReadEntity(std::string_view value, std::size_t at)
{
    const auto end = value.find(';', at);
    // An entity is looked up only when its ";" lies within ten characters of the "&"; for example,
    // "&amp;" with "&" at 0 and ";" at 4 gives "amp". A longer gap or an unknown name keeps the
    // "&" as plain text.
    const std::string decoded = end == std::string_view::npos || end - at > 10
                                    ? std::string()
                                    : DecodeEntity(value.substr(at + 1, end - at - 1));
    if (decoded.empty())
    {
        FText += value[at];
        return at + 1;
    }
    FText += decoded;
    return end + 1;
}

std::size_t THtmlText::ReadSound(std::string_view value, std::size_t at)
{
    const auto end = value.find(']', at);
    if (end == std::string_view::npos)
    {
        FText += value[at];
        return at + 1;
    }
    // The file's name is whatever lies between "[sound:" and the first "]" after it.
    TakeFile(value.substr(at + 7, end - at - 7), false);
    return end + 1;
}

void THtmlText::TakeFile(std::string_view file, bool picture)
{
    if (FFile.empty())
    {
        // The file's name is itself decoded as markup, so "&amp;" inside a src becomes "&".
        FFile = std::string(THtmlText(file, true).Text());
        FFileIsPicture = picture;
        return;
    }
    const char* const noun = picture ? "picture" : "sound";
    // The entry says "a second" when the dropped file is of the same kind as the one kept, and "a"
    // otherwise, as in "a sound is left out" after a picture.
    FLeftOut.push_back((picture == FFileIsPicture ? "a second " : "a ") + std::string(noun) +
                       " is left out");
}

std::string THtmlText::DecodeEntity(std::string_view entity)
{
    for (const TEntity& known : Entities)
        if (known.Name == entity)
            return std::string(known.Text);
    if (entity.size() < 2 || entity[0] != '#')
        return {};
    // An "x" or "X" right after "#" makes the digits hex, so "#x41" gives 65, which is "A".
    const bool hex = entity[1] == 'x' || entity[1] == 'X';
    bool ok = false;
    const uint code = QString::fromLatin1(entity.substr(hex ? 2 : 1)).toUInt(&ok, hex ? 16 : 10);
    // NUL, surrogates and codes past Unicode stand for nothing.
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    const char32_t character = code;
    const QByteArray utf8 = QString::fromUcs4(&character, 1).toUtf8();
    return std::string(utf8.constData(), std::size_t(utf8.size()));
}
