#pragma once

#include "App_AskOptions.h"
#include "App_Exams.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;

namespace Ui
{
class AppExamRulesDialog;
}

// "Details": edits all eight exam rules at once and checks the two numbers itself; also how
// a card is asked.
class TAppExamRulesDialog : public QDialog
{
public:
    // The rules shown when the dialog opens and, after OK, the rules as edited.
    TExamRules Rules;
    // Likewise the number of new cards an exam of due cards takes on; not a rule of its own.
    int NewCards = 0;
    // Likewise whether the learner grades each card once its answer shows.
    bool GradeEachCard = true;
    // Likewise how a card is asked, the typing's tolerance and reading aloud.
    TAskOptions Ask;

    explicit TAppExamRulesDialog(QWidget* parent = nullptr);
    ~TAppExamRulesDialog() override;

    // Shows Rules, lets the user edit them; true (and Rules updated) only on OK.
    virtual bool Execute();

    void UpdateControls();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::AppExamRulesDialog> FUi;
    // The numeric box the user has just left, checked once the focus has settled.
    QLineEdit* FLeftBox = nullptr;
    void WriteRulesToControls(const TExamRules& rules);
    TExamRules ReadRulesFromControls();
    void WriteAskToControls(const TAskOptions& ask);
    TAskOptions ReadAskFromControls() const;
    int ReadNumber(QLineEdit* box);
    [[noreturn]] void RaiseEditError(QLineEdit* box);
    void FocusBox(QLineEdit* box);
    void CheckLeftBox();
    bool RefuseLeavingInvalidBox();
    bool FormCloseQuery();
};

// The one shared dialog, created on first use; it lives until the program ends.
TAppExamRulesDialog* GetAppExamRulesDialog();
