#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPlainTextEdit;

// "New Deck": the title and description of a deck about to be made.
class TAppNewDeckDialog : public QDialog
{
public:
    std::string Title;
    std::string Description;

    explicit TAppNewDeckDialog(QWidget* parent = nullptr);

    // Shows the fields; true (and the fields updated) only on OK.
    virtual bool Execute();
    QLineEdit& TitleEdit() { return *FTitle; }
    QPlainTextEdit& DescriptionEdit() { return *FDescription; }

protected:
    void done(int result) override;

private:
    QLineEdit* FTitle;
    QPlainTextEdit* FDescription;
};

// The one shared dialog, created on first use; it lives until the program ends.
TAppNewDeckDialog* GetAppNewDeckDialog();
