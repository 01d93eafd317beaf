/*
 * Edits a card's six text fields. Execute shows Fields through WriteFields, and done reads the
 * line edits back into Fields through TDeckFileEditor::CleanValue only when OK closes the dialog.
 * Edits pairs each line edit with a pointer to its TCardFields member, so both directions walk the
 * same six pairs and Id is only displayed. While the dialog is open, KeepToOneLine runs on every
 * text change and Browse fills a file field.
 */
#include "App_CardDialog.h"

#include "ui_App_CardDialog.h"

#include "Tovi_designsizes.h"
#include "Tovi_desktop.h"

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <utility>

namespace
{
QString ToQt(const std::string& text)
{
    return QString::fromStdString(text);
}

// A name as the deck keeps it: relative to the deck's folder when the file lies inside it.
std::string DeckFileName(const std::string& chosen, const std::string& deckFolder)
{
    // With no deck folder nothing can be made relative, so the chosen name is kept as it is.
    if (deckFolder.empty())
        return chosen;
    const std::filesystem::path relative =
        std::filesystem::path(chosen).lexically_relative(deckFolder);
    // lexically_relative gives an empty path when no relative form exists, and one starting with
    // ".." when the file lies outside. With folder "/d/fr", "/d/fr/a/x.mp3" becomes "a/x.mp3", but
    // "/d/es/x.mp3" would give "../es/x.mp3" and is kept as chosen.
    if (relative.empty() || *relative.begin() == "..")
        return chosen;
    return relative.string();
}
} // namespace

TAppCardDialog::TAppCardDialog(QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::AppCardDialog>())
{
    FUi->setupUi(this);
    ApplyDesignSize(*this, {520, 300});
    for (const auto& [edit, field] : Edits())
        connect(edit, &QLineEdit::textChanged, this, [this, line = edit] { KeepToOneLine(*line); });
    connect(FUi->QuestionBrowse, &QPushButton::clicked, this,
            [this] { Browse(*FUi->QuestionFile, "Question File"); });
    connect(FUi->AnswerBrowse, &QPushButton::clicked, this,
            [this] { Browse(*FUi->AnswerFile, "Answer File"); });
}

TAppCardDialog::~TAppCardDialog() = default;

bool TAppCardDialog::Execute()
{
    setWindowTitle(Adding ? "Add Card" : "Edit Card");
    WriteFields();
    FUi->TwinsNote->setText(Twins > 1 ? QString::number(Twins) +
                                            " cards share this question and one record."
                                      : QString());
    FUi->TwinsNote->setVisible(Twins > 1);
    // The note is hidden on every open; only KeepToOneLine shows it again.
    FUi->LineBreakNote->hide();
    FUi->QuestionText->setFocus(Qt::OtherFocusReason);
    FUi->QuestionText->selectAll();
    CentreOnMainWindow(*this);
    return Desktop().ExecuteDialog(*this);
}

std::array<std::pair<QLineEdit*, std::string TCardFields::*>, 6> TAppCardDialog::Edits() const
{
    return {{{FUi->QuestionText, &TCardFields::QuestionText},
             {FUi->QuestionFile, &TCardFields::QuestionFile},
             {FUi->AnswerText, &TCardFields::AnswerText},
             {FUi->AnswerFile, &TCardFields::AnswerFile},
             {FUi->Hint, &TCardFields::Hint},
             {FUi->Note, &TCardFields::Note}}};
}

void TAppCardDialog::WriteFields()
{
    for (const auto& [edit, field] : Edits())
        edit->setText(ToQt(Fields.*field));
    FUi->Id->setText(ToQt(Fields.Id));
}

void TAppCardDialog::done(int result)
{
    // Fields.Id is not among the six pairs, so it stays as Execute found it.
    if (result == Accepted)
    {
        bool replaced = false;
        for (const auto& [edit, field] : Edits())
            Fields.*field = TDeckFileEditor::CleanValue(edit->text().toStdString(), replaced);
    }
    QDialog::done(result);
}

// A value is one line in the deck: a pasted line break becomes a space where it stands.
void TAppCardDialog::KeepToOneLine(QLineEdit& edit)
{
    QString text = edit.text();
    // setText below emits textChanged again; by then the text has no line break, so that second
    // call ends here.
    if (!text.contains('\n') && !text.contains('\r'))
        return;
    const int cursor = edit.cursorPosition();
    const int before = text.size();
    // "\r\n" is replaced first, so a Windows line break becomes one space, not two.
    text.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
    edit.setText(text);
    // The cursor moves back by the characters removed: "ab\r\ncd" with the cursor at 6 becomes "ab
    // cd" with the cursor at 5.
    edit.setCursorPosition(std::max(0, cursor - (before - int(text.size()))));
    FUi->LineBreakNote->setText("A line break in the text became a space.");
    FUi->LineBreakNote->show();
}

void TAppCardDialog::Browse(QLineEdit& edit, const char* title)
{
    TFileDialogRequest request;
    request.Title = title;
    request.Filter = "All files (*)|*";
    request.MustExist = true;
    const std::string current = edit.text().trimmed().toStdString();
    // A relative name is joined to DeckFolder, so the file dialog opens at the file the field
    // names.
    if (!current.empty())
        request.FileName = std::filesystem::path(current).is_absolute() || DeckFolder.empty()
                               ? current
                               : (std::filesystem::path(DeckFolder) / current).string();
    // A cancelled file dialog leaves the field as it was.
    if (!Desktop().ExecuteOpenDialog(request))
        return;
    edit.setText(ToQt(DeckFileName(request.FileName, DeckFolder)));
    edit.setFocus(Qt::OtherFocusReason);
}

TAppCardDialog* GetAppCardDialog()
{
    static TAppCardDialog* dialog = new TAppCardDialog();
    return dialog;
}
