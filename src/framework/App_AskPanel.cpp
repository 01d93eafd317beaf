/*
 * Lays out a labelled answer line above four choice buttons and hands Enter and button clicks on
 * to OnEnter and OnChoose. AskTyping and AskChoice each start from Clear, which hides and empties
 * everything, then show only what the question needs; EndAsking freezes what is shown until the
 * next Clear. The panel filters its own buttons' shortcut events, so that an Alt letter clicks at
 * once.
 */
#include "App_AskPanel.h"

#include "Tovi_programfiles.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcutEvent>

// Index 0 takes J, so the first choice reads "1 (J): ...".
const std::array<char, TAskPanel::ChoiceCount> TAskPanel::ChoiceLetters = {'J', 'K', 'L', 'M'};

TAskPanel::TAskPanel(QWidget* parent)
    : QWidget(parent), FLabel(new QLabel(tr("&Your answer:"), this)), FLine(new QLineEdit(this))
{
    setObjectName("AskPanel");
    FLine->setObjectName("AnswerLine");
    FLine->setAccessibleName(tr("Your answer"));
    FLabel->setBuddy(FLine);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FLabel, 0, 0);
    layout->addWidget(FLine, 0, 1);
    for (int index = 0; index < ChoiceCount; ++index)
    {
        auto* button = new QPushButton(this);
        button->setObjectName(QString("ChoiceButton%1").arg(index + 1));
        button->setAutoDefault(false);
        // Only the buttons are filtered, as eventFilter takes every watched object for a push
        // button.
        button->installEventFilter(this);
        layout->addWidget(button, 1 + index, 0, 1, 2);
        connect(button, &QPushButton::clicked, this,
                [this, index]
                {
                    if (OnChoose)
                        OnChoose(index);
                });
        FButtons[std::size_t(index)] = button;
    }
    connect(FLine, &QLineEdit::returnPressed, this,
            [this]
            {
                if (OnEnter)
                    OnEnter();
            });
    Clear();
}

// A button's Alt letter animates the press for a tenth of a second before it acts: the choice
// is the drill's key, so it acts at once.
bool TAskPanel::eventFilter(QObject* watched, QEvent* event)
{
    // An ambiguous shortcut, a letter shared with another control, is left to the button's own
    // handling.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous())
    {
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TAskPanel::AskTyping()
{
    Clear();
    FLabel->show();
    FLine->show();
    show();
    FLine->setFocus();
}

void TAskPanel::AskChoice(const std::vector<std::string>& choices)
{
    Clear();
    // Choices past the fourth are not shown; with fewer, the remaining buttons stay hidden and
    // disabled from Clear.
    for (std::size_t index = 0; index < choices.size() && index < FButtons.size(); ++index)
    {
        const QString text = TextToQt(choices[index]);
        const QString number = QString::number(index + 1);
        QString caption = text;
        // Doubling keeps an ampersand of the choice from becoming a mnemonic, while the accessible
        // name keeps the text as given: index 1 with "R&D" gives the caption "2 (&K): R&&D", shown
        // as "2 (K): R&D".
        caption.replace('&', "&&");
        // The number first, as a screen reader says it; the letter is the button's own.
        FButtons[index]->setText(
            QString("%1 (&%2): %3").arg(number, QChar(ChoiceLetters[index]), caption));
        FButtons[index]->setAccessibleName(number + ": " + text);
        FButtons[index]->setEnabled(true);
        FButtons[index]->show();
    }
    show();
}

void TAskPanel::EndAsking()
{
    FLine->setReadOnly(true);
    for (QPushButton* button : FButtons)
        button->setEnabled(false);
}

void TAskPanel::Clear()
{
    FLine->clear();
    // The read-only state set by EndAsking is lifted here, as every ask starts with Clear.
    FLine->setReadOnly(false);
    FLabel->hide();
    FLine->hide();
    for (QPushButton* button : FButtons)
    {
        button->hide();
        button->setEnabled(false);
        button->setText(QString());
    }
    hide();
}

std::string TAskPanel::GetTypedText() const
{
    return TextFromQt(FLine->text());
}
