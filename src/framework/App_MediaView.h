#pragma once

#include <QPixmap>
#include <QWidget>

#include <string>

class QLabel;
class QPushButton;

// Shows a page's picture under the messages, or plays its sound with a button to play it
// again, so that a picture deck never sends the user out of the window.
class TMediaView : public QWidget
{
public:
    explicit TMediaView(QWidget* parent = nullptr);

    bool IsShowMedia() const { return FShowMedia; }
    void SetShowMedia(bool show);

    // Shows a picture or plays a sound; false when the file is neither (or showing is off),
    // so that the caller hands it to the desktop instead.
    bool ShowFile(const std::string& path);
    void Clear();

    // Sounds go by their name: a media backend cannot tell them by content before playing.
    static bool IsSoundFile(const QString& path);

    bool CanPlayAgain() const;
    void PlayAgain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ShowPicture(const QString& path);
    void PlaySound(const std::string& path);
    void ShowNote(const QString& text);
    void FitPicture();

    QLabel* FPicture;
    QLabel* FNote;
    QPushButton* FPlayButton;
    QPixmap FPixmap;
    std::string FSound;
    bool FShowMedia = true;
};
