#pragma once

#include "App_DeckFileEditor.h"

#include <QDialog>

#include <array>
#include <memory>
#include <string>
#include <utility>

class QLineEdit;

namespace Ui
{
class AppCardDialog;
}

// "Edit Card" and "Add Card": a card's question and answer (each a text and a file), hint and
// note, its Id shown read-only. Line breaks typed or pasted into a field become spaces at once,
// and the dialog says so. Each side's Browse button picks a file through the desktop's file
// dialog; a file inside the deck's folder is named relative to it, as decks name their files.
//
// A command fills the fields, calls Execute, and on true writes Fields with TDeckFileEditor:
//     TAppCardDialog& dialog = *GetAppCardDialog();
//     dialog.Adding = false; dialog.Fields = editor.Card(position);
//     dialog.Twins = cards sharing the card's key; dialog.DeckFolder = the deck file's folder;
//     if (!dialog.Execute()) Abort();
// After a failed write, calling Execute again shows the fields as the user left them.
class TAppCardDialog : public QDialog
{
public:
    // Shown when the dialog opens; after OK, as edited (UTF-8, Id unchanged).
    TCardFields Fields;
    // True for Add Card: the caption says so.
    bool Adding = false;
    // How many cards of the deck share this card's key, and so its record; 2 or more is told.
    int Twins = 1;
    // The folder file names are relative to.
    std::string DeckFolder;

    explicit TAppCardDialog(QWidget* parent = nullptr);
    ~TAppCardDialog() override;

    // Shows Fields; true (and Fields updated) only on OK.
    virtual bool Execute();

protected:
    void done(int result) override;

private:
    // Each line edit with the field it shows, in the order of the deck's keys.
    std::array<std::pair<QLineEdit*, std::string TCardFields::*>, 6> Edits() const;
    void WriteFields();
    void KeepToOneLine(QLineEdit& edit);
    void Browse(QLineEdit& edit, const char* title);

    std::unique_ptr<Ui::AppCardDialog> FUi;
};

// The one shared dialog, created on first use; it lives until the program ends.
TAppCardDialog* GetAppCardDialog();
