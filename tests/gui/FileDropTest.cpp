// The dropped-files wrapper and how the main window takes drops.
#include "App_MainForm.h"
#include "ErrorMessage.h"
#include "TempFolder.h"
#include "TestDesktop.h"
#include "Tovi_filedrop.h"

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The refusal that every unusable event is expected to raise when a drop is wrapped.
const char* const MakeMessage = "The program cannot make a  of the file drop.";
// Raised when the count is read from a drop that has been finished.
const char* const CountMessage = "The program cannot get the number of the dropped files.";
// Raised for an index outside the drop, and for any name read after the drop has been finished.
const char* const PathMessage = "The program cannot get the path of the dropped file.";

// Builds drag data as a file manager sends it: each path becomes a file URL, in the given order.
std::unique_ptr<QMimeData> FileData(const std::vector<std::string>& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls << QUrl::fromLocalFile(QString::fromStdString(path));
    data->setUrls(urls);
    return data;
}

// Any list of addresses, for drops that are not plain local files.
std::unique_ptr<QMimeData> UrlData(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

// Text that reads as a path but carries no addresses.
std::unique_ptr<QMimeData> TextData()
{
    auto data = std::make_unique<QMimeData>();
    data->setText("/home/user/deck.txt");
    return data;
}

// QDropEvent keeps a pointer to the data rather than a copy, so the data must outlive the event;
// each test holds both for the whole case.
QDropEvent MakeDrop(const QMimeData& data, QEvent::Type type = QEvent::Drop,
                    Qt::DropActions actions = Qt::CopyAction)
{
    return QDropEvent(QPointF(10, 10), actions, &data, Qt::LeftButton, Qt::NoModifier, type);
}
} // namespace

TEST(FileDrop, RefusesEverythingButADropOfLocalFiles)
{
    const auto files = FileData({"/decks/a.txt"});
    const auto text = TextData();
    const auto web = UrlData({QUrl("https://example.org/deck.txt")});
    const auto mixed =
        UrlData({QUrl::fromLocalFile("/decks/a.txt"), QUrl("https://example.org/b")});
    const auto none = UrlData({});
    // An event that is not a drag event at all.
    const QEvent other(QEvent::User);
    const QDropEvent dragged = MakeDrop(*files, QEvent::DragMove);
    const QDropEvent textDrop = MakeDrop(*text);
    const QDropEvent webDrop = MakeDrop(*web);
    const QDropEvent mixedDrop = MakeDrop(*mixed);
    const QDropEvent emptyDrop = MakeDrop(*none);
    // Every case must be refused with the same message. Only a finished drop whose addresses are
    // all local files is taken, so one web address spoils a mixed drop, and an empty list is
    // refused too.
    const std::pair<const char*, const QEvent*> cases[] = {
        {"not a drag event", &other},
        {"files still being dragged", &dragged},
        {"text", &textDrop},
        {"a web address", &webDrop},
        {"a file and a web address", &mixedDrop},
        {"no addresses", &emptyDrop},
    };
    for (const auto& [name, event] : cases)
    {
        const QEvent* tried = event; // clang 14 cannot capture a structured binding
        EXPECT_EQ(ErrorMessageOf<EFileDropError>([tried] { TFileDrop drop(*tried); }), MakeMessage)
            << name;
    }
}

TEST(FileDrop, GivesEveryPathAndRefusesIndexesOutsideTheDrop)
{
    const std::vector<std::string> paths{"/decks/My Verbs.txt", "/decks/nouns.txt"};
    const auto data = FileData(paths);
    const QDropEvent event = MakeDrop(*data);
    TFileDrop drop(event);
    EXPECT_FALSE(drop.IsEmpty());
    // ASSERT, because the reads below would go past the drop if the count were wrong.
    ASSERT_EQ(drop.GetCount(), 2);
    EXPECT_EQ(drop.GetFileName(0), paths[0]);
    EXPECT_EQ(drop.GetFileName(1), paths[1]);
    // Valid indexes run from 0 to the count minus one; indexes below and above are refused alike.
    for (int index : {-1, 2, 1000})
        EXPECT_EQ(ErrorMessageOf<EFileDropError>([&] { drop.GetFileName(index); }), PathMessage)
            << index;
}

TEST(FileDrop, NamesKeepTheirBytes)
{
    // As a file manager sends a name made under a Latin-1 locale: its bytes percent-encoded.
    const auto data =
        UrlData({QUrl::fromEncoded("file:///decks/bad%FF%FEname.txt"),
                 QUrl::fromLocalFile(QString::fromUtf8("/decks/caf\xc3\xa9 50%.txt"))});
    const QDropEvent event = MakeDrop(*data);
    TFileDrop drop(event);
    ASSERT_EQ(drop.GetCount(), 2);
    // Percent-encoded bytes come back as those very bytes.
    EXPECT_EQ(drop.GetFileName(0), "/decks/bad\xff\xfename.txt");
    // A literal percent sign in a name stays as written rather than being read as an escape.
    EXPECT_EQ(drop.GetFileName(1), "/decks/caf\xc3\xa9 50%.txt");
}

TEST(FileDrop, AfterFinishNothingCanBeRead)
{
    const auto data = FileData({"/decks/a.txt"});
    const QDropEvent event = MakeDrop(*data);
    TFileDrop drop(event, false);
    // Finish empties the drop. Afterwards every read is refused, and a second Finish is allowed
    // and keeps the drop empty.
    drop.Finish();
    EXPECT_TRUE(drop.IsEmpty());
    EXPECT_EQ(ErrorMessageOf<EFileDropError>([&] { drop.GetCount(); }), CountMessage);
    EXPECT_EQ(ErrorMessageOf<EFileDropError>([&] { drop.GetFileName(0); }), PathMessage);
    drop.Finish();
    EXPECT_TRUE(drop.IsEmpty());
}

namespace
{
// Records every list that reaches the drop command.
class TDropRecordingForm : public TAppMainForm
{
public:
    using TAppMainForm::TAppMainForm;
    // One entry per call, in call order, each holding the full list passed.
    std::vector<std::vector<std::string>> Drops;

    void ExecuteDropFiles(const std::vector<std::string>& fileNames) override
    {
        Drops.push_back(fileNames);
        // The base handling still runs, so the form behaves as it would without the recording.
        TAppMainForm::ExecuteDropFiles(fileNames);
    }
};

class MainFormDrop : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the temp folder and the scope over the desktop
    // exist before the form reads its settings file.
    MainFormDrop() : FScopedDesktop(FDesktop), FForm(FTemp.File("Settings.ini"))
    {
        // Start-up's posted refresh and command line; the test binary's arguments are no drop.
        QCoreApplication::sendPostedEvents(&FForm);
        // Anything recorded before the test proper is dropped, so each test starts with no drops.
        FForm.Drops.clear();
    }

    // Drags the data over the window and drops it; true when the window took the drop.
    bool Drop(const QMimeData& data, Qt::DropActions actions = Qt::CopyAction)
    {
        QDragEnterEvent enter(QPoint(10, 10), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&FForm, &enter);
        QDropEvent drop = MakeDrop(data, QEvent::Drop, actions);
        QCoreApplication::sendEvent(&FForm, &drop);
        // Runs any work the drop posted to the form before the caller looks at Drops.
        QCoreApplication::sendPostedEvents(&FForm);
        // The enter and the drop must agree; a window that accepts one and refuses the other fails
        // here.
        EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
        FDropAction = drop.dropAction();
        return drop.isAccepted();
    }

    // What the drop action's update leaves when the file handler answers so.
    void SetDropEnabled(bool enabled)
    {
        // Sets the action and acceptDrops directly rather than through the handler's update.
        FForm.Action("FileDropFilesAction")->setEnabled(enabled);
        FForm.setAcceptDrops(enabled);
    }

    TTempFolder FTemp;
    TTestDesktop FDesktop;
    TScopedTestDesktop FScopedDesktop;
    TDropRecordingForm FForm;
    Qt::DropAction FDropAction = Qt::IgnoreAction;
};
} // namespace

TEST_F(MainFormDrop, RefusedWhileTheDropActionIsDisabled)
{
    SetDropEnabled(true);
    FForm.UpdateAllActions();
    // After the update, accepting drops follows the action's enabled state.
    EXPECT_EQ(FForm.acceptDrops(), FForm.Action("FileDropFilesAction")->isEnabled());
    SetDropEnabled(false);
    // The drop is refused quietly: nothing reaches the drop command and no error is shown.
    EXPECT_FALSE(Drop(*FileData({"/decks/a.txt"})));
    EXPECT_TRUE(FForm.Drops.empty());
    EXPECT_TRUE(FDesktop.Errors.empty());
}

TEST_F(MainFormDrop, HandsEveryDroppedPathOverInOrder)
{
    SetDropEnabled(true);
    const std::vector<std::string> paths{"/decks/My Verbs.txt", "/decks/nouns.txt"};
    EXPECT_TRUE(Drop(*FileData(paths)));
    ASSERT_EQ(FForm.Drops.size(), 1u);
    EXPECT_EQ(FForm.Drops[0], paths);
    // The form keeps no list of dropped files once the command has had them.
    EXPECT_TRUE(FForm.GetDroppedFiles().empty());
}

TEST_F(MainFormDrop, TakesFilesAsACopySoTheSourceKeepsThem)
{
    SetDropEnabled(true);
    const auto data = FileData({"/decks/a.txt"});
    // Offered copy or move, the window chooses copy. Offered only a move, it refuses, and the
    // count stays at the one earlier drop.
    EXPECT_TRUE(Drop(*data, Qt::CopyAction | Qt::MoveAction));
    EXPECT_EQ(FDropAction, Qt::CopyAction);
    EXPECT_FALSE(Drop(*data, Qt::MoveAction));
    EXPECT_EQ(FForm.Drops.size(), 1u);
}

TEST_F(MainFormDrop, IgnoresDragsThatAreNotFiles)
{
    SetDropEnabled(true);
    // Wrapping such an event directly raises an error, but the window refuses these silently.
    EXPECT_FALSE(Drop(*TextData()));
    EXPECT_FALSE(Drop(*UrlData({QUrl("https://example.org/deck.txt")})));
    EXPECT_TRUE(FForm.Drops.empty());
    EXPECT_TRUE(FDesktop.Errors.empty());
}
