#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

// What the exam asks of the learner under the messages: a line to type the answer in, or
// the four choices as buttons. Hidden while a card is asked by showing its answer.
class TAskPanel : public QWidget
{
public:
    static constexpr int ChoiceCount = 4;
    // The Alt letter of each choice button, held by no other control of the window.
    static const std::array<char, ChoiceCount> ChoiceLetters;

    explicit TAskPanel(QWidget* parent = nullptr);

    // Enter in the answer line.
    std::function<void()> OnEnter;
    // A choice button pressed, by its index from 0.
    std::function<void(int index)> OnChoose;

    // An empty answer line, focused.
    void AskTyping();
    // One button per text, "1" to "4".
    void AskChoice(const std::vector<std::string>& choices);
    // The answer is given: the line keeps the typing, the buttons take no other choice.
    void EndAsking();
    void Clear();

    std::string GetTypedText() const;
    QLineEdit* GetAnswerLine() const { return FLine; }
    QPushButton* GetChoiceButton(int index) const { return FButtons.at(index); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* FLabel;
    QLineEdit* FLine;
    std::array<QPushButton*, ChoiceCount> FButtons{};
};
