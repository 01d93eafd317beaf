/*
 * Drives the media pane through a TFileHandler bound to the test main view. Each check writes a
 * one-card deck whose question names a file, starts an exam, inspects the pane's picture, note and
 * play button by object name, and stops the exam. Pictures are scaled down to the pane but never
 * enlarged. Pictures that cannot be shown give a note, and sounds go to the test desktop's player.
 * Other files, and pictures and sounds too when SetShowMedia(false) is set, go to the desktop's
 * document opener. Fifos, devices and kernel files are never read, played or opened.
 */
#include "App_FileHandler.h"
#include "App_MediaView.h"
#include "App_StatusBar.h"
#include "App_Views.h"
#include "TempFolder.h"
#include "TestMainView.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace
{
// A PNG's signature and header claiming 30000 x 30000 pixels, with no pixel data.
const std::string HugePngHeader("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
                                "\x00\x00\x75\x30\x00\x00\x75\x30\x08\x06\x00\x00\x00\x66\x27\xf8"
                                "\xba",
                                33);

// Encodes a solid image of the given size in the named Qt format. It writes through a QBuffer over
// a byte array, so nothing touches the disk; for example, ImageBytes(20, 10, "PNG") gives the
// bytes of a 20 by 10 PNG.
std::string ImageBytes(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// Base classes are built before members, so View and Folder from TTestMainView exist before
// Handler's initializer uses them.
class MediaViewTest : public ::testing::Test, protected TTestMainView
{
protected:
    TFileHandler Handler{&View, Folder.File("History.ini")};

    // Shuffle is off so the single card is asked at once. The window is shown because isVisible is
    // only true for widgets in a shown window, and the pane is sized 200 by 300 for the scaling
    // checks.
    MediaViewTest()
    {
        TExamRules rules = Handler.GetExamRules();
        rules.Shuffle = false;
        Handler.SetExamRules(rules);
        Media->setGeometry(0, 0, 200, 300);
        Window.resize(400, 400);
        Window.show();
    }

    // Starts an exam on one card whose question carries the file.
    void AskWith(const std::string& name, const std::string& bytes)
    {
        // AskWithFile rewrites Deck.txt on each call, so each loop pass opens a new one-card deck.
        // The name goes unchanged into Question.File, so absolute paths such as /dev/zero reach
        // the handler as written.
        Folder.Write(name, bytes);
        AskWithFile(name);
    }
    void AskWithFile(const std::string& name)
    {
        Handler.OpenFile(
            Folder.Write("Deck.txt", "[Card]\nQuestion.Text=What?\nQuestion.File=" + name + "\n"));
        Handler.StartExam();
    }
    // These helpers dereference findChild's result without a check, so the pane must own children
    // with these object names.
    QLabel& Picture() const { return *Media->findChild<QLabel*>("MediaPicture"); }
    QLabel& Note() const { return *Media->findChild<QLabel*>("MediaNote"); }
    QPushButton& PlayButton() const { return *Media->findChild<QPushButton*>("PlayAgainButton"); }
};

TEST_F(MediaViewTest, APictureFitsTheViewButNeverGrowsAndIsNamed)
{
    struct TCase
    {
        int Width, Height;
        QSize Shown;
    };
    // 800 by 400 in a 200 by 300 pane scales by a quarter to 200 by 100, keeping the ratio; 20 by
    // 10 already fits and stays as it is.
    for (const TCase& test : {TCase{800, 400, {200, 100}}, TCase{20, 10, {20, 10}}})
    {
        AskWith("flag.png", ImageBytes(test.Width, test.Height, "PNG"));
        ASSERT_TRUE(Media->isVisible());
        ASSERT_TRUE(Picture().isVisible());
        EXPECT_EQ(Picture().pixmap().size(), test.Shown);
        EXPECT_EQ(Picture().accessibleName(), "flag.png");
        EXPECT_FALSE(Note().isVisible());
        EXPECT_TRUE(Desktop.OpenedDocuments.empty());
        // The messages stay as they were without a picture.
        EXPECT_EQ(View.GetMessages(), "Q. What?\r\n");
        Handler.StopExam();
        // StopExam hides the pane, so the next pass starts from a hidden pane.
        EXPECT_FALSE(Media->isVisible());
    }
}

TEST_F(MediaViewTest, ASoundPlaysAndPlaysAgainUntilTheCardGoes)
{
    AskWith("hello.ogg", "not decoded here");
    // The sound is played by its full path inside the temporary folder.
    EXPECT_EQ(Desktop.PlayedSounds, (std::vector<std::string>{Folder.File("hello.ogg")}));
    ASSERT_TRUE(PlayButton().isVisible());
    // The ampersand marks A as the button's Alt-key mnemonic.
    EXPECT_EQ(PlayButton().text(), "Play &Again");
    PlayButton().click();
    // Each click plays the sound again, adding a second entry.
    EXPECT_EQ(Desktop.PlayedSounds.size(), 2u);
    EXPECT_TRUE(Desktop.OpenedDocuments.empty());
    Handler.StopExam();
    // Stopping the exam stops the sound once and removes the play-again option along with the
    // pane.
    EXPECT_EQ(Desktop.SoundStops, 1);
    EXPECT_FALSE(Media->isVisible());
    EXPECT_FALSE(Media->CanPlayAgain());
}

TEST_F(MediaViewTest, ABrokenOrHugePictureGivesItsNameAndANote)
{
    const std::string jpeg = ImageBytes(64, 64, "JPEG");
    // The two inputs are a PNG header without pixel data and a JPEG cut to a quarter of its bytes.
    for (const std::string& bytes : {HugePngHeader, jpeg.substr(0, jpeg.size() / 4)})
    {
        AskWith("broken.img", bytes);
        ASSERT_TRUE(Note().isVisible());
        // The note starts with the file's name, followed by the reason.
        EXPECT_TRUE(Note().text().startsWith("broken.img: The program could not show"))
            << Note().text().toStdString();
        EXPECT_FALSE(Picture().isVisible());
        EXPECT_TRUE(Desktop.OpenedDocuments.empty());
        Handler.StopExam();
    }
}

TEST_F(MediaViewTest, WithTheOptionOffOrAnotherFileTheDesktopOpensIt)
{
    // A PDF is not shown in the pane, so the desktop opens it even with the option on. With the
    // option off, the PNG and the WAV are opened too, in the order asked.
    AskWith("notes.pdf", "%PDF-1.4");
    Handler.StopExam();
    Media->SetShowMedia(false);
    AskWith("flag.png", ImageBytes(20, 10, "PNG"));
    Handler.StopExam();
    AskWith("hello.wav", "RIFF");
    EXPECT_EQ(Desktop.OpenedDocuments,
              (std::vector<std::string>{Folder.File("notes.pdf"), Folder.File("flag.png"),
                                        Folder.File("hello.wav")}));
    EXPECT_TRUE(Desktop.PlayedSounds.empty());
    EXPECT_FALSE(Media->isVisible());
}
// A fifo would block the window for good, a file under /proc or /dev may never end or may act
// on the machine: whatever the option, such a file is neither read, played nor handed on.
TEST_F(MediaViewTest, ADeviceOrAFileOfTheKernelsIsNeverReadPlayedOrOpened)
{
    // Two named pipes carry media extensions, and a .png symlink points into /proc. The file must
    // be judged by what it is, not by its name.
    ASSERT_EQ(::mkfifo(Folder.File("song.ogg").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(Folder.File("waiting.png").c_str(), 0600), 0);
    std::filesystem::create_symlink("/proc/self/environ", Folder.File("picture.png"));
    // Both option settings are tried, giving 2 × 8 asks in all.
    for (const bool show : {true, false})
    {
        Media->SetShowMedia(show);
        for (const char* name :
             {"/proc/self/status", "/proc/self/environ", "/dev/zero", "/dev/null",
              "/sys/kernel/notes", "song.ogg", "waiting.png", "picture.png"})
        {
            AskWithFile(name);
            EXPECT_FALSE(Media->isVisible()) << name;
            Handler.StopExam();
        }
    }
    // After all sixteen asks, nothing was ever opened or played.
    EXPECT_TRUE(Desktop.OpenedDocuments.empty());
    EXPECT_TRUE(Desktop.PlayedSounds.empty());
}
} // namespace
