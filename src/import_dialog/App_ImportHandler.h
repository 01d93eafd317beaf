#pragma once

#include "App_Commands.h"
#include "App_Handlers.h"
#include "Tovi_desktop.h"

#include <functional>
#include <string>

// Brings cards in from other programs' files and gives the open deck out as CSV or TSV.
class TImportHandler : public THandler
{
public:
    // Opens a deck that an import wrote.
    using TOpenDeck = std::function<void(const std::string& fileName)>;
    // The open deck's file; empty when none is open.
    using TOpenDeckName = std::function<std::string()>;
    // Tells the user that a command is done, one sentence.
    using TTell = std::function<void(const std::string& text)>;

    // Without tell, what is done is said in a message box.
    TImportHandler(TOpenDeck openDeck, TOpenDeckName openDeckName, TTell tell = nullptr);

    // Asks for a source and imports it.
    // File > Import and File > Export.
    TCommands Commands();

    virtual void Import();
    virtual bool CanImport();
    // Reads the source, lets the user approve the cards and their roles, asks where the deck
    // goes, writes it and opens it.
    virtual void ImportFile(const std::string& source);
    virtual bool CanImportFile();
    // Writes the open deck's cards as CSV or TSV, to a file the user chooses; the name first
    // proposed is one that no file has yet.
    virtual void Export();
    virtual bool CanExport();

private:
    std::string AskForDeck(const std::string& source);
    // "Deck export.csv" beside the deck, or "Deck export 2.csv", ... where that exists.
    static std::string FreeExportName(const std::string& deck);
    // Asks before an existing file is replaced; aborts when the user declines.
    static void ConfirmReplace(const std::string& fileName);

    TOpenDeck FOpenDeck;
    TOpenDeckName FOpenDeckName;
    TTell FTell;
    TFileDialogRequest FOpenDialog;
    TFileDialogRequest FSaveDialog;
    TFileDialogRequest FExportDialog;
};
