/*
 * Parses a KVTML document with a Qt stream reader into a three-column table of question, answer
 * and notes. The document's identifiers give the ids, names and locales of its languages. Each
 * entry's translations in the first two ids fill a row: their text as the value, their notes
 * joined by line breaks, and their picture or else sound as the cell's file. The information
 * element gives the title and description. A parse error, a wrong root element or an empty result
 * raises EImportError with the stream reader's current line.
 */
#include "App_KvtmlReader.h"

#include "App_ImportError.h"
#include "App_ImportTable.h"
#include "App_SourceText.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace
{
std::string Utf8Of(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// A locale as a BCP 47 tag ("de_DE" as "de-DE"); empty unless it has the shape of one, a
// language of two to eight letters and subtags of letters and digits.
std::string LanguageTag(const QString& locale)
{
    // The pattern is built once; a locale such as "pt_BR " is trimmed and becomes "pt-BR", while
    // an empty or misshapen one gives an empty string.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*$"));
    const QString tag = locale.trimmed().replace(u'_', u'-');
    return shape.match(tag).hasMatch() ? Utf8Of(tag) : std::string();
}
} // namespace

TKvtmlReader::TKvtmlReader(const TSourceText& source, TImportTable& table)
    : FSource(source), FTable(table)
{
}

bool TKvtmlReader::IsMarkup(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '<';
}

void TKvtmlReader::Read()
{
    // Read from the decoded text, so the document's own encoding declaration does not count.
    FXml.addData(QString::fromUtf8(FTable.Text().data(), qsizetype(FTable.Text().size())));
    ReadDocument();
    // An error the stream reader met, such as malformed XML, is raised with the line it stopped
    // at.
    if (FXml.hasError())
        Fail(FXml.errorString().toStdString());
    if (FTable.RowCount() == 0)
        Fail("it holds no cards");
    const QString first = FLanguageNames.size() > 0 ? FLanguageNames[0] : QString();
    const QString second = FLanguageNames.size() > 1 ? FLanguageNames[1] : QString();
    // Identifier names become the first two column names where they are given; the notes column
    // has no language.
    FTable.Columns = {{first.isEmpty() ? "Question" : Utf8Of(first), TImportRole::Question},
                      {second.isEmpty() ? "Answer" : Utf8Of(second), TImportRole::Answer},
                      {"Notes", TImportRole::Note}};
    // Up to two tags are pushed in identifier order; a locale without the shape of a tag still
    // takes its place as an empty string, so each tag stays at its column's index.
    for (std::size_t index = 0; index < 2 && index < FLanguageLocales.size(); ++index)
        FTable.Languages.push_back(LanguageTag(FLanguageLocales[index]));
}

void TKvtmlReader::Fail(const std::string& what)
{
    // The line is where the stream reader is at the time of the call.
    throw EImportError(FSource.Fault(std::size_t(FXml.lineNumber()), what));
}

void TKvtmlReader::ReadDocument()
{
    // With no start element there is nothing to read; any error of the stream reader's own is
    // raised by Read.
    if (!FXml.readNextStartElement())
        return;
    if (FXml.name() != u"kvtml")
        Fail("it is not a KVTML document");
    // Ids are only known once the identifiers are read, so entries that come before them in the
    // document are matched against the default ids.
    while (FXml.readNextStartElement())
    {
        if (FXml.name() == u"information")
            ReadInformation();
        else if (FXml.name() == u"identifiers")
            ReadIdentifiers();
        else if (FXml.name() == u"entries")
            ReadEntries();
        else
            FXml.skipCurrentElement();
    }
}

void TKvtmlReader::ReadInformation()
{
    while (FXml.readNextStartElement())
    {
        if (FXml.name() == u"title")
            FTable.Title = Utf8Of(FXml.readElementText(QXmlStreamReader::IncludeChildElements));
        else if (FXml.name() == u"comment")
            FTable.Description =
                Utf8Of(FXml.readElementText(QXmlStreamReader::IncludeChildElements));
        else
            FXml.skipCurrentElement();
    }
}

void TKvtmlReader::ReadIdentifiers()
{
    while (FXml.readNextStartElement())
    {
        if (FXml.name() != u"identifier")
        {
            FXml.skipCurrentElement();
            continue;
        }
        // An identifier without an id attribute gets an empty id; ids, names and locales are
        // pushed together, so they share indexes.
        FLanguages.push_back(FXml.attributes().value("id").toString());
        QString name;
        QString locale;
        while (FXml.readNextStartElement())
            if (FXml.name() == u"name")
                name = FXml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (FXml.name() == u"locale")
                locale = FXml.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                FXml.skipCurrentElement();
        FLanguageNames.push_back(name);
        FLanguageLocales.push_back(locale);
    }
}

void TKvtmlReader::ReadEntries()
{
    while (FXml.readNextStartElement())
    {
        if (FXml.name() == u"entry")
            ReadEntry();
        else
            FXml.skipCurrentElement();
    }
}

void TKvtmlReader::ReadEntry()
{
    // Without identifiers, the languages are the first two ids, as numbered in the format.
    const QString questionId = FLanguages.size() > 0 ? FLanguages[0] : QString("0");
    const QString answerId = FLanguages.size() > 1 ? FLanguages[1] : QString("1");
    TTranslation question;
    TTranslation answer;
    while (FXml.readNextStartElement())
    {
        if (FXml.name() != u"translation")
        {
            FXml.skipCurrentElement();
            continue;
        }
        const QString id = FXml.attributes().value("id").toString();
        const TTranslation translation = ReadTranslation();
        // A translation in any other language is read but dropped; a second one with the same id
        // replaces the first, and a missing one leaves its side empty.
        if (id == questionId)
            question = translation;
        else if (id == answerId)
            answer = translation;
    }
    AddEntry(question, answer);
}

namespace
{
struct TNoteElement
{
    const char16_t* Name;
    const char* Label; // before the text in the note; none for a comment
    bool Forms;        // the text is in child elements
};

// Only the element names are looked up here; notes keep the order their elements have in the
// translation.
const TNoteElement NoteElements[] = {
    {u"comment", "", false},          {u"pronunciation", "Pronunciation: ", false},
    {u"example", "Example: ", false}, {u"paraphrase", "Paraphrase: ", false},
    {u"comparison", "Forms: ", true}, {u"conjugation", "Forms: ", true},
};
} // namespace

TKvtmlReader::TTranslation TKvtmlReader::ReadTranslation()
{
    TTranslation translation;
    QString sound;
    while (FXml.readNextStartElement())
    {
        // Note values and file references are trimmed; the text element below is taken as it
        // stands.
        const auto text = [this]
        { return FXml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed(); };
        const auto note = std::find_if(std::begin(NoteElements), std::end(NoteElements),
                                       [this](const TNoteElement& element)
                                       { return FXml.name() == element.Name; });
        if (FXml.name() == u"text")
            translation.Text = FXml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (note != std::end(NoteElements))
        {
            // A value left empty after trimming adds no note.
            const QString value = note->Forms ? ReadForms() : text();
            if (!value.isEmpty())
                translation.Notes << QString::fromLatin1(note->Label) + value;
        }
        else if (FXml.name() == u"image")
            translation.File = FileOf(text());
        else if (FXml.name() == u"sound")
            sound = FileOf(text());
        else
            FXml.skipCurrentElement();
    }
    // A picture wins over a sound: the sound is used only when there is no picture, and is
    // otherwise marked as left out. A second picture or sound replaces the first.
    if (translation.File.isEmpty())
        translation.File = sound;
    else
        translation.SoundLeftOut = !sound.isEmpty();
    return translation;
}

QString TKvtmlReader::ReadForms()
{
    QStringList forms;
    // Depth starts at 1 because the element's start tag has already been read; the loop stops on
    // its matching end tag, leaving the stream where readNextStartElement expects it. Nested texts
    // are collected in document order, so forms "gehe" and "gehst" become "gehe, gehst".
    for (int depth = 1; depth > 0 && !FXml.atEnd();)
    {
        const QXmlStreamReader::TokenType token = FXml.readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::Characters && !FXml.text().trimmed().isEmpty())
            forms << FXml.text().trimmed().toString();
    }
    return forms.join(QStringLiteral(", "));
}

// A reference is a URL or a path; a local file URL becomes its path.
QString TKvtmlReader::FileOf(const QString& reference) const
{
    const QString trimmed = reference.trimmed();
    const QUrl url(trimmed);
    return url.isLocalFile() ? url.toLocalFile() : trimmed;
}

void TKvtmlReader::AddEntry(const TTranslation& question, const TTranslation& answer)
{
    FTable.AddCell(Utf8Of(question.Text));
    FTable.AddCell(Utf8Of(answer.Text));
    // The question's notes come before the answer's, one to a line.
    FTable.AddCell(Utf8Of((question.Notes + answer.Notes).join('\n')));
    // Every row has three cells, the count the first row fixed, so the row is always kept.
    FTable.EndRow();
    const int row = FTable.RowCount() - 1;
    // Files are set after EndRow, since a cell can only be addressed by row once its row is
    // closed; an empty name sets no file.
    FTable.SetCellFile(row, 0, Utf8Of(question.File));
    FTable.SetCellFile(row, 1, Utf8Of(answer.File));
    if (question.SoundLeftOut || answer.SoundLeftOut)
        FTable.AddLoss("a sound beside a picture is left out", row);
}
