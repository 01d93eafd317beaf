#pragma once

#include "App_AnkiReader.h"
#include "App_Data.h"
#include "App_ImportDeckWriter.h"
#include "App_ImportError.h"
#include "App_Importer.h"
#include "App_MnemosyneReader.h"
#include "App_SourceText.h"
#include "Tovi_autopointers.h"

#include <algorithm>
#include <string>
#include <string_view>

// The source read by the reader of that format ("anki", "mnemosyne"), whatever its text looks
// like, so that a fuzzer reaches the reader with any bytes; any other format reads as an import.
inline TImportTable ReadImportAs(TSourceText& source, std::string_view format)
{
    if (format != "anki" && format != "mnemosyne")
        return TImporter::Read(source);
    TImportTable table(std::move(source.Text()));
    table.SourceFolder = "/tmp";
    if (format == "anki")
        TAnkiReader(source, table).Read();
    else
        TMnemosyneReader(source, table).Read();
    return table;
}

// What is wrong when the bytes, imported as the named file (by the reader of that format when
// one is named), give a deck that does not read back as the cards the import meant; empty when
// nothing is. A refused source is no fault.
inline std::string ImportRoundTripFault(std::string_view bytes, const std::string& fileName,
                                        std::string_view format = {})
{
    try
    {
        TSourceText source(fileName, std::string(bytes));
        const TImportTable table = ReadImportAs(source, format);
        TImportDeckWriter writer(table, fileName + ".txt");
        const std::string text = writer.Text();
        TNimbaEntries entries;
        entries.SetText(text);
        if (entries.GetText() != text)
            return "the deck's text is not as it parses";
        int row = 0;
        int cards = 0;
        while (entries.SectionExists("Card"))
        {
            ++cards;
            TAutoPointer<TNimbaEntry> card(entries.Extract("Card"));
            TImportDeckWriter::TCardValues values;
            const auto empty = [](const std::string& value) { return value.empty(); };
            do
                values = writer.CardOf(row++);
            while (std::all_of(values.begin(), values.end(), empty) && row < table.RowCount());
            for (std::size_t field = 0; field < values.size(); ++field)
                if (card->ReadString(std::string(TImportDeckWriter::Keys[field]), "") !=
                    values[field])
                    return "row " + std::to_string(row) + ": " +
                           std::string(TImportDeckWriter::Keys[field]) + " reads back otherwise";
        }
        if (cards != writer.CardCount())
            return "the deck holds another number of cards than the import counted";
        return {};
    }
    catch (const EImportError&)
    {
        return {};
    }
}
