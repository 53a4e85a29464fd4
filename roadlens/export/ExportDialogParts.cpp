/*
 * Helpers for the export dialogs: choosing the folder shown and the one written into, making the
 * program's own output folders again when needed, a folder browser, message boxes widened to their
 * title, and the name check that ends in a replace question. Messages go through the caller's ask
 * callback, so the dialog decides how they are shown.
 */
#include "ExportDialogParts.h"

#include "roadlens/app/CInfoSetting.h"
#include "ExportFileName.h"
#include "roadlens/app/SaveFolder.h"
#include "common/CPathDialog.h"
#include "common/core/Language.h"
#include "platform/Folders.h"
#include "common/MessageBoxTitle.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

QString ExportFolderAtStart(CInfoSetting& settings, const QString& configured, const char* fallbackName)
{
    // A folder that is gone (moved away, a stick unplugged) cannot take the file either.
    if (!configured.isEmpty() && !IsUnusableSaveFolder(configured, false))
        return configured;
    settings.CreateOutputFolders();
    // With no output root there is no fallback, and the configured folder comes back unchanged.
    return settings.outputRoot.isEmpty() ? configured
                                         : platform::JoinPath(settings.outputRoot, QString::fromLatin1(fallbackName));
}

QString ExportFolderAtPress(CInfoSetting& settings, const QString& shown, const char* fallbackName)
{
    // Nothing is made again when the folder exists, is empty, or there is no output root.
    if (shown.isEmpty() || QFileInfo(shown).isDir() || settings.outputRoot.isEmpty())
        return shown;
    const QString own = platform::JoinPath(settings.outputRoot, QString::fromLatin1(fallbackName));
    // The paths are compared cleaned, so a trailing separator still matches the program's own
    // folder; any other missing folder is left as it is.
    if (QDir::cleanPath(shown) == QDir::cleanPath(own))
        settings.CreateOutputFolders();
    return shown;
}

QString ChooseExportFolder(QWidget* owner, const QString& current)
{
    Q_UNUSED(current);
    CPathDialog dialog(GetLangString("GUI", "SELECTFOLDER", "SELECTFOLDER"), 0, owner);
    dialog.SetSelectionCheck([](const QString& path) { return path.isEmpty() || IsUnusableSaveFolder(path, false); });
    // DoModal gives 1 for an accepted choice; anything else counts as cancelled and returns empty.
    return dialog.DoModal() == 1 ? dialog.GetPathName() : QString();
}

bool ShowExportMessage(QWidget* owner, const QString& caption, const QString& text, bool question)
{
    QMessageBox box(question ? QMessageBox::Question : QMessageBox::Information, caption, text,
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
    if (question)
        box.setDefaultButton(QMessageBox::No);
    WidenToTitle(box);
    // An OK box returns true whatever closed it.
    return box.exec() == QMessageBox::Yes || !question;
}

QString AcceptedExportName(QLineEdit* nameEdit, const std::function<QString(const QString&)>& pathOf,
                           const std::function<bool(const QString& text, bool question)>& ask)
{
    const QString name = nameEdit->text().trimmed();
    switch (RefuseExportName(name)) {
    case ExportNameFault::Empty:
        // The result of ask is ignored here: the box is only a notice, and the name is refused
        // either way.
        ask(GetLangString("Message", "ENTERFILENAME", "ENTERFILENAME"), false);
        nameEdit->setFocus();
        return {};
    case ExportNameFault::Invalid:
        ask(GetLangString("Message", "INVALIDNAME", "INVALIDNAME"), false);
        nameEdit->setFocus();
        return {};
    case ExportNameFault::None:
        break;
    }
    // A link that leads nowhere takes the name too: the writer would replace it, so it is asked about.
    const QFileInfo taken(pathOf(name));
    // exists() follows links and is false for a dangling one, which only isSymLink catches.
    if ((taken.exists() || taken.isSymLink())
        && !ask(GetLangString("Message", "OVERWRITEFILE", "OVERWRITEFILE"), true))
        return {};
    return name;
}
