#pragma once

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <string>
#include <string_view>
#include <vector>

class TImportTable;
class TSourceText;

// Reads a KVTML 2 vocabulary document: each entry's translations in the first two languages
// become question and answer; their comments, pronunciations, examples, paraphrases and forms
// the note; their picture (or else sound) the pages' files, a sound beside a picture being
// noted as left out. The document's title and comment become the deck's title and description,
// the two languages' locales its question and answer languages.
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
        QStringList Notes;
        QString File;
        bool SoundLeftOut = false;
    };

    void ReadDocument();
    void ReadInformation();
    void ReadIdentifiers();
    void ReadEntries();
    void ReadEntry();
    TTranslation ReadTranslation();
    // The texts of the element's children, such as a word's forms, joined by commas.
    QString ReadForms();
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
