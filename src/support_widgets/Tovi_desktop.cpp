#include "Tovi_desktop.h"

#include "Tovi_programfiles.h"
#include "Tovi_safeopen.h"

#include <QApplication>
#include <QAudioOutput>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace
{
TDesktop gRealDesktop;
TDesktop* gDesktop = &gRealDesktop;
QPointer<QWidget> gMainWindow;

// "Text (*.txt)|*.txt|All (*.*)|*.*" to Qt's name filters; "*.*" means every file here.
QStringList NameFilters(const std::string& filter)
{
    const QStringList parts = TextToQt(filter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ').replace("*.*", "*");
        QString description = parts[i];
        const qsizetype bracket = description.indexOf('(');
        if (bracket >= 0)
            description = description.left(bracket).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return filters;
}

// A dialog waits for the user: it shows the normal pointer, also inside a busy command.
class TWaitingForUser
{
public:
    TWaitingForUser() : FActive(QApplication::overrideCursor() != nullptr)
    {
        if (FActive)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~TWaitingForUser()
    {
        if (FActive)
            QApplication::restoreOverrideCursor();
    }
    TWaitingForUser(const TWaitingForUser&) = delete;
    TWaitingForUser& operator=(const TWaitingForUser&) = delete;

private:
    bool FActive;
};

// Runs the dialog set up from the request; the path picked becomes the request's FileName.
bool PickPath(QFileDialog& dialog, TFileDialogRequest& request)
{
    const TWaitingForUser waiting;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.FileName = PathFromQt(dialog.selectedFiles().constFirst());
    return true;
}

bool ExecuteFileDialog(TFileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(TDesktop::MainWindow(), TextToQt(request.Title));
    dialog.setAcceptMode(mode);
    const QStringList filters = NameFilters(request.Filter);
    dialog.setNameFilters(filters);
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    if (mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(request.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    else
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
    if (!request.FileName.empty())
        dialog.selectFile(PathToQt(request.FileName));
    if (!PickPath(dialog, request))
        return false;
    request.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

// Qt's own font dialog without its effects (underline, strike-out): the picker offers typeface,
// style and size only, and the preset's effects pass through unchanged.
void LeaveOutFontEffects(QFontDialog& dialog)
{
    const QList<QGroupBox*> groups = dialog.findChildren<QGroupBox*>();
    int height = 0;
    for (QGroupBox* group : groups)
    {
        if (group->findChildren<QCheckBox*>().isEmpty())
            continue;
        height = group->sizeHint().height();
        group->hide();
    }
    // The sample shares the effects' row; it keeps that row's height.
    for (QGroupBox* group : groups)
    {
        if (!group->isHidden())
            group->setMinimumHeight(height);
    }
}

QMessageBox::StandardButton
ShowBox(QMessageBox::Icon icon, const std::string& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    // Line breaks as "\n" only: a screen reader reads the text as lines, not with a stray "\r".
    QString shown = TextToQt(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(icon, QApplication::applicationDisplayName(), shown, buttons,
                    TDesktop::MainWindow());
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    box.activateWindow();
    box.raise();
    const TWaitingForUser waiting;
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
} // namespace

bool TDesktop::Confirm(const std::string& text)
{
    return ShowBox(QMessageBox::Warning, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

bool TDesktop::AskYesNo(const std::string& text)
{
    return ShowBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
}

void TDesktop::ShowError(const std::string& text)
{
    ShowBox(QMessageBox::Critical, text, QMessageBox::Ok);
}

void TDesktop::ShowMessage(const std::string& text)
{
    ShowBox(QMessageBox::NoIcon, text, QMessageBox::Ok);
}

bool TDesktop::ExecuteOpenDialog(TFileDialogRequest& request)
{
    return ExecuteFileDialog(request, QFileDialog::AcceptOpen);
}

bool TDesktop::ExecuteSaveDialog(TFileDialogRequest& request)
{
    return ExecuteFileDialog(request, QFileDialog::AcceptSave);
}

bool TDesktop::ExecuteFolderDialog(TFileDialogRequest& request)
{
    QFileDialog dialog(TDesktop::MainWindow(), TextToQt(request.Title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!request.FileName.empty())
        dialog.setDirectory(PathToQt(request.FileName));
    return PickPath(dialog, request);
}

bool TDesktop::ExecuteColorDialog(QColor& color)
{
    const TWaitingForUser waiting;
    const QColor chosen = QColorDialog::getColor(color, MainWindow());
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

bool TDesktop::ExecuteFontDialog(QFont& font)
{
    // Preset with the typeface the font really resolves to: an alias such as "Serif" lists
    // no bold styles in the dialog, which would then drop the font's boldness.
    QFont preset = font;
    const QFontInfo resolved(font);
    preset.setFamily(resolved.family());
    // The dialog finds a style by its name only; without one it falls back to a style of its
    // own choosing (DejaVu Sans: "Oblique"), and OK would then change the font.
    preset.setStyleName(resolved.styleName());
    QFontDialog dialog(preset, MainWindow());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    LeaveOutFontEffects(dialog);
    const TWaitingForUser waiting;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.selectedFont();
    return true;
}

bool TDesktop::ExecuteDialog(QDialog& dialog)
{
    const TWaitingForUser waiting;
    return dialog.exec() == QDialog::Accepted;
}

bool TDesktop::OpenDocument(const std::string& path)
{
    // Whatever asks, a device or a file of the kernel's never goes to another program.
    if (IsSystemFile(path))
        return false;
    // Built from the bytes, so that a name the locale cannot decode still names its file.
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QDesktopServices::openUrl(QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/")));
}

bool TDesktop::StartProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << PathToQt(argument);
    return QProcess::startDetached(PathToQt(program), list);
}

void TDesktop::SetClipboardText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(TextToQt(text));
}

namespace
{
QMediaPlayer& SoundPlayer()
{
    // Owned by the application, so that it goes before the application does.
    static QMediaPlayer* player = []
    {
        auto* created = new QMediaPlayer(QCoreApplication::instance());
        created->setAudioOutput(new QAudioOutput(created));
        return created;
    }();
    return *player;
}
} // namespace

void TDesktop::PlaySound(const std::string& path)
{
    if (!IsOrdinaryFile(path))
        return;
    QMediaPlayer& player = SoundPlayer();
    player.stop();
    player.setSource(QUrl::fromLocalFile(PathToQt(path)));
    player.play();
}

void TDesktop::StopSound()
{
    SoundPlayer().stop();
}

void TDesktop::SetMainWindow(QWidget* window)
{
    gMainWindow = window;
}

QWidget* TDesktop::MainWindow()
{
    return gMainWindow.data();
}

void CentreOnMainWindow(QWidget& dialog)
{
    const QWidget* window = TDesktop::MainWindow();
    if (window == nullptr)
        return;
    // Before its first showing a dialog does not know its own size yet.
    dialog.adjustSize();
    QPoint position = window->frameGeometry().center() - dialog.rect().center();
    // Over a small window near the screen's edge the centre would put part of it off screen.
    if (const QScreen* screen = window->screen())
    {
        const QRect area = screen->availableGeometry();
        position.setX(std::clamp(position.x(), area.left(),
                                 std::max(area.left(), area.right() + 1 - dialog.width())));
        position.setY(std::clamp(position.y(), area.top(),
                                 std::max(area.top(), area.bottom() + 1 - dialog.height())));
    }
    dialog.move(position);
}

TDesktop& Desktop()
{
    return *gDesktop;
}

void SetDesktop(TDesktop* desktop)
{
    gDesktop = desktop ? desktop : &gRealDesktop;
}
