#pragma once

#include "App_CardDirection.h"
#include "App_CardKeys.h"
#include "App_Commands.h"
#include "App_Handlers.h"
#include "Tovi_desktop.h"

#include <string>
#include <vector>

class TFileHandler;
class TProgressReader;

// The Progress window of the open deck, the export of its reviews and forgetting its progress.
class TProgressHandler : public THandler
{
public:
    explicit TProgressHandler(TFileHandler* files);

    void LoadSettings(TMemIniFile& settings) override;
    void SaveSettings(TMemIniFile& settings) override;

    // Exam > Progress.
    TCommands Commands();

    virtual void ShowProgress();
    // A deck is open and its record is kept.
    virtual bool CanShowProgress();
    // Asks for a file and writes the deck's reviews there, both directions, as CSV.
    virtual void ExportReviews();
    virtual bool CanExportReviews();
    // After a confirmation, removes the deck's card states from the record; reviews stay.
    virtual void ForgetDeck();
    virtual bool CanForgetDeck();

private:
    TProgressReader Reader() const;
    const std::vector<TCardKey>& DeckKeys() const;
    std::string PageAsked(int index, TCardDirection direction) const;
    std::string CardText(int index) const;

    TFileHandler* FFiles;
    TFileDialogRequest FExportDialog;
    int FWindowWidth = 0; // 0: the window's own size
    int FWindowHeight = 0;
};
