#pragma once

#include "Tovi_events.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QPlainTextEdit;
class QWidget;
class TAnnouncer;
class TAskPanel;
class TMediaView;
class TSimpleStatusBar;

// The handlers' only access to the window's caption, message area and status bar.
class TMainView : public TObject
{
public:
    TMainView(QWidget* window, QPlainTextEdit* messageArea, TMediaView* mediaView,
              TSimpleStatusBar* statusBar);

    virtual void AddMessage(const std::string& text);
    // One line of a prefix and a value ("Q. " and a question), the value copied only once:
    // it may be very long.
    void AddMessage(std::string_view prefix, std::string_view value);
    virtual void AddBlankLine();
    // Also takes away the picture or sound of the card gone.
    virtual void ClearMessages();
    // Shows or plays a page's file in the window; false when the desktop is to open it. A file
    // that is missing or cannot be read is named in the messages instead, with a short note.
    virtual bool ShowPageFile(const std::string& path);

    void SetCaption(const std::string& text);
    const std::string& GetMessages() const;
    void SetMessages(const std::string& text);
    void SetStatus(const std::string& text);
    // Puts the focus in the message area, where a screen reader reads on and Space goes on.
    void FocusMessages();

    // Where the exam asks for a typed answer or a choice; without one, nothing is asked.
    void SetAskPanel(TAskPanel* panel) { FAskPanel = panel; }
    virtual void AskTyping();
    virtual void AskChoice(const std::vector<std::string>& choices);
    // The learner answered: what was given stays in view and takes no more.
    virtual void EndAsking();
    virtual void StopAsking();
    virtual std::string GetTypedAnswer() const;

private:
    // Shows the kept text from that position on; 0 replaces the whole area.
    void ShowMessagesFrom(std::size_t start);

    QWidget* FWindow;
    QPlainTextEdit* FMessageArea;
    TMediaView* FMediaView;
    TSimpleStatusBar* FStatusBar;
    TAskPanel* FAskPanel = nullptr;
    // Owned by the status bar, inside which it tells a screen reader what is new.
    TAnnouncer* FAnnouncer;
    // The area's text as the handlers wrote it, "\r\n" line ends included.
    std::string FMessages;
};

// Folds any number of refresh requests into one update, delivered later.
class TUpdateNotifier : public TObject
{
public:
    TNotifyEvent OnNotify;
    TNotifyEvent OnUpdate;

    bool IsPending() const { return FPending; }

    virtual void DoNotify();
    virtual void DoUpdate();
    virtual void Notify();
    virtual void Update();
    virtual void ForceUpdate();

private:
    bool FPending = false;
};
