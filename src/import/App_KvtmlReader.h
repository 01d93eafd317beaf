#pragma once

#include <QString>
#include <QXmlStreamReader>

#include <string>
#include <string_view>
#include <vector>

class TImportTable;
class TSourceText;

// Reads a KVTML 2 vocabulary document: each entry's translations in the first two languages
// become question and answer, their comments the note, their picture (or else sound) the
// pages' files; the document's title becomes the deck's, the two languages' locales its
// question and answer languages.
class TKvtmlReader
{
public:
    TKvtmlReader(const TSourceText& source, TImportTable& table);

    // Whether the text is markup (it starts with "<" after blanks).
    static bool IsMarkup(std::string_view text);

    void Read();

private:
    struct TTranslation
    {
        QString Text;
        QString Comment;
        QString File;
    };

    void ReadDocument();
    void ReadInformation();
    void ReadIdentifiers();
    void ReadEntries();
    void ReadEntry();
    TTranslation ReadTranslation();
    QString FileOf(const QString& reference) const;
    void AddEntry(const TTranslation& question, const TTranslation& answer);
    [[noreturn]] void Fail(const std::string& what);

    const TSourceText& FSource;
    TImportTable& FTable;
    QXmlStreamReader FXml;
    std::vector<QString> FLanguages;
    std::vector<QString> FLanguageNames;
    std::vector<QString> FLanguageLocales;
};
