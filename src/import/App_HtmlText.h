#pragma once

#include <string>
#include <string_view>
#include <vector>

// A value written in the markup of the drill programs that export it, made plain: tags
// dropped, line-breaking tags turned into line breaks, entities decoded, and the first
// picture (<img src>) or sound ([sound:name]) taken out as the value's file; the pictures and
// sounds after it are left out, and named.
class THtmlText
{
public:
    // With markup off, only sounds are taken out; the rest stays as it is.
    THtmlText(std::string_view value, bool markup);

    const std::string& Text() const { return FText; }
    const std::string& File() const { return FFile; }
    // What was left out, one entry for each picture or sound after the first:
    // "a second picture is left out", "a sound is left out", ...
    const std::vector<std::string>& LeftOut() const { return FLeftOut; }

    // The character that an entity such as "&amp;" or "&#233;" stands for, as UTF-8; empty
    // for an entity it does not know. The entity is given without "&" and ";".
    static std::string DecodeEntity(std::string_view entity);

private:
    std::size_t ReadTag(std::string_view value, std::size_t at);
    std::size_t ReadEntity(std::string_view value, std::size_t at);
    std::size_t ReadSound(std::string_view value, std::size_t at);
    void TakeFile(std::string_view file, bool picture);

    std::string FText;
    std::string FFile;
    bool FFileIsPicture = false;
    std::vector<std::string> FLeftOut;
};
