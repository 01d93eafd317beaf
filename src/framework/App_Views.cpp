#include "App_Views.h"

#include "App_Announcer.h"
#include "App_AskPanel.h"
#include "App_MediaView.h"
#include "App_StatusBar.h"
#include "Tovi_programfiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QWidget>

namespace
{
// Characters of one line that the message area and a screen reader get; Copy Messages and
// the copy-data commands still carry the whole text.
constexpr std::size_t ShownLineLimit = 100000;
constexpr std::size_t LongText = std::size_t(1) << 20;
} // namespace

TMainView::TMainView(QWidget* window, QPlainTextEdit* messageArea, TMediaView* mediaView,
                     TSimpleStatusBar* statusBar)
    : FWindow(window), FMessageArea(messageArea), FMediaView(mediaView), FStatusBar(statusBar),
      FAnnouncer(new TAnnouncer(statusBar))
{
}

void TMainView::AddMessage(const std::string& text)
{
    AddMessage(std::string_view(), text);
}

void TMainView::AddMessage(std::string_view prefix, std::string_view value)
{
    // Appended in place: a long value is not copied once more along with the whole area.
    const std::size_t shownUpTo = FMessages.size();
    const std::size_t needed = shownUpTo + prefix.size() + value.size() + 2;
    if (needed > FMessages.capacity())
    {
        // A long text gets just the room it needs: the usual doubling would hold twice its size.
        std::string grown;
        grown.reserve(needed < LongText ? 2 * needed : needed);
        grown.append(FMessages);
        FMessages.swap(grown);
    }
    FMessages.append(prefix).append(value).append("\r\n");
    ShowMessagesFrom(shownUpTo);
}

void TMainView::AddBlankLine()
{
    AddMessage(std::string());
}

void TMainView::ClearMessages()
{
    SetMessages(std::string());
    FMediaView->Clear();
}

bool TMainView::ShowPageFile(const std::string& path)
{
    // Without its file a page may show nothing at all: the learner is told which file it is.
    const QFileInfo file(PathToQt(path));
    if (path.find("://") == std::string::npos && (!file.exists() || !file.isReadable()))
    {
        AddMessage(PathFromQt(file.fileName()) + (file.exists()
                                                      ? ": The program could not read this file."
                                                      : ": The program could not find this file."));
        return true;
    }
    return FMediaView->ShowFile(path);
}

void TMainView::SetCaption(const std::string& text)
{
    // Qt takes "[*]" in a title for its modified mark; a file name may hold it literally.
    FWindow->setWindowTitle(
        TextToQt(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

const std::string& TMainView::GetMessages() const
{
    return FMessages;
}

void TMainView::SetMessages(const std::string& text)
{
    const std::size_t shownUpTo = FMessages.size();
    const bool appended = text.size() > shownUpTo && text.starts_with(FMessages);
    FMessages = text;
    ShowMessagesFrom(appended ? shownUpTo : 0);
}

void TMainView::ShowMessagesFrom(std::size_t start)
{
    // Each line is judged on its own: text added within a line is shown with the whole area.
    if (start > 0 && FMessages[start - 1] != '\n' && FMessages[start - 1] != '\r')
        start = 0;
    // The area shows "\n" line ends; the kept text has the exact "\r\n" ones. Text added at
    // the end is inserted alone, so that a screen reader announces just the new lines. A line
    // is shown only up to a limit: laying out one of many megabytes would freeze the window.
    QString shown = TextToQt(std::string_view(FMessages).substr(start), ShownLineLimit);
    shown.remove(QLatin1Char('\r'));
    if (start > 0)
    {
        QTextCursor cursor(FMessageArea->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(shown);
        FAnnouncer->AddMessages(shown);
    }
    else
    {
        FMessageArea->setPlainText(shown);
        FAnnouncer->ReplaceMessages(shown);
    }
    // The newest line stays in view, down to the empty line after the last line break.
    FMessageArea->moveCursor(QTextCursor::End);
    QScrollBar* bar = FMessageArea->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TMainView::FocusMessages()
{
    FMessageArea->setFocus();
}

void TMainView::SetStatus(const std::string& text)
{
    FStatusBar->SetText(TextToQt(text));
    FAnnouncer->SetStatus(FStatusBar->Text());
}

void TUpdateNotifier::DoNotify()
{
    if (OnNotify)
        OnNotify(this);
}

void TUpdateNotifier::DoUpdate()
{
    if (OnUpdate)
        OnUpdate(this);
}

void TUpdateNotifier::Notify()
{
    if (FPending)
        return;
    FPending = true;
    DoNotify();
}

void TUpdateNotifier::Update()
{
    if (!FPending)
        return;
    FPending = false;
    DoUpdate();
}

void TUpdateNotifier::ForceUpdate()
{
    FPending = false;
    DoUpdate();
}

void TMainView::AskTyping()
{
    if (FAskPanel)
        FAskPanel->AskTyping();
}

void TMainView::AskChoice(const std::vector<std::string>& choices)
{
    if (FAskPanel)
        FAskPanel->AskChoice(choices);
}

// A control that goes away or takes no more input hands the focus back to the messages, where
// Space goes on. The answer line keeps it, so that Enter goes on from there.
void TMainView::EndAsking()
{
    if (!FAskPanel)
        return;
    const bool onButton = FAskPanel->isAncestorOf(QApplication::focusWidget()) &&
                          QApplication::focusWidget() != FAskPanel->GetAnswerLine();
    FAskPanel->EndAsking();
    if (onButton)
        FocusMessages();
}

void TMainView::StopAsking()
{
    if (!FAskPanel)
        return;
    const bool focused = FAskPanel->isAncestorOf(QApplication::focusWidget());
    FAskPanel->Clear();
    if (focused)
        FocusMessages();
}

std::string TMainView::GetTypedAnswer() const
{
    return FAskPanel ? FAskPanel->GetTypedText() : std::string();
}
