#include "App_MediaView.h"

#include "Tovi_desktop.h"
#include "Tovi_programfiles.h"
#include "Tovi_safeopen.h"

#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

bool TMediaView::IsSoundFile(const QString& path)
{
    static const std::array<QString, 4> Suffixes{"wav", "ogg", "mp3", "flac"};
    const QString suffix = QFileInfo(path).suffix().toLower();
    return std::find(Suffixes.begin(), Suffixes.end(), suffix) != Suffixes.end();
}

TMediaView::TMediaView(QWidget* parent)
    : QWidget(parent), FPicture(new QLabel(this)), FNote(new QLabel(this)),
      FPlayButton(new QPushButton(tr("Play &Again"), this))
{
    setObjectName("MediaView");
    FPicture->setObjectName("MediaPicture");
    FPicture->setAlignment(Qt::AlignCenter);
    // The picture follows the room it gets; its own size must not push the window larger.
    FPicture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    FPicture->installEventFilter(this);
    FNote->setObjectName("MediaNote");
    FNote->setWordWrap(true);
    FNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FPlayButton->setObjectName("PlayAgainButton");
    connect(FPlayButton, &QPushButton::clicked, this, &TMediaView::PlayAgain);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPicture, 1);
    layout->addWidget(FNote);
    layout->addWidget(FPlayButton, 0, Qt::AlignLeft);
    Clear();
}

void TMediaView::SetShowMedia(bool show)
{
    FShowMedia = show;
    if (!show)
        Clear();
}

bool TMediaView::ShowFile(const std::string& path)
{
    // A device or a file of the kernel's may block or never end: it is neither read nor played.
    if (!FShowMedia || !IsOrdinaryFile(path))
        return false;
    const QString name = PathToQt(path);
    if (IsSoundFile(name))
    {
        PlaySound(path);
        return true;
    }
    return ShowPicture(name);
}

bool TMediaView::ShowPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return false;
    Clear();
    const QString name = QFileInfo(path).fileName();
    // Qt's allocation limit stays: it refuses a huge picture at once instead of filling memory.
    const QImage image = reader.read();
    if (image.isNull())
    {
        ShowNote(tr("%1: The program could not show this picture (%2).")
                     .arg(name, reader.errorString()));
        return true;
    }
    FPixmap = QPixmap::fromImage(image);
    FPicture->setAccessibleName(name);
    FPicture->show();
    // A picture shares the panel's height with the messages; a note takes only its lines.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    show();
    FitPicture();
    return true;
}

void TMediaView::PlaySound(const std::string& path)
{
    Clear();
    FSound = path;
    ShowNote(QFileInfo(PathToQt(path)).fileName());
    FPlayButton->show();
    PlayAgain();
}

void TMediaView::ShowNote(const QString& text)
{
    FNote->setText(text);
    FNote->show();
    show();
}

void TMediaView::Clear()
{
    if (!FSound.empty())
        Desktop().StopSound();
    FSound.clear();
    FPixmap = QPixmap();
    FPicture->clear();
    FPicture->setAccessibleName(QString());
    FPicture->hide();
    FNote->clear();
    FNote->hide();
    FPlayButton->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    hide();
}

bool TMediaView::CanPlayAgain() const
{
    return !FSound.empty();
}

void TMediaView::PlayAgain()
{
    if (!CanPlayAgain())
        return;
    Desktop().PlaySound(FSound);
}

bool TMediaView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FPicture && event->type() == QEvent::Resize)
        FitPicture();
    return QWidget::eventFilter(watched, event);
}

void TMediaView::FitPicture()
{
    if (FPixmap.isNull())
        return;
    // Scaled down to fit, never up: a small picture keeps its own size.
    const QSize room = FPicture->contentsRect().size().boundedTo(FPixmap.size());
    if (room.isEmpty())
        return;
    FPicture->setPixmap(FPixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
