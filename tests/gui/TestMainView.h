#pragma once

#include "App_MediaView.h"
#include "App_StatusBar.h"
#include "App_Views.h"
#include "TempFolder.h"
#include "TestDesktop.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <string>

// A main view over a bare window, with a folder and a test desktop of its own: what the tests
// of the handlers behind the main window build their handlers on. Meant as a base of the test
// fixture, so that the handlers, declared after it, go before the view.
class TTestMainView
{
protected:
    TTempFolder Folder;
    TTestDesktop Desktop;
    TScopedTestDesktop Scope{Desktop};
    QWidget Window;
    QPlainTextEdit* Area = new QPlainTextEdit(&Window);
    TSimpleStatusBar* Status = new TSimpleStatusBar(&Window);
    TMediaView* Media = new TMediaView(&Window);
    TMainView View{&Window, Area, Media, Status};

    std::string StatusText() const { return Status->Text().toStdString(); }
};
