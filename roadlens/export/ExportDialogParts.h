#pragma once
// What the video and the still export dialogs share: the output folder shown at opening, the
// folder browser, the message boxes, and the checks before a file is written.

#include <QString>
#include <functional>

class CInfoSetting;
class QLineEdit;
class QWidget;

// The folder to show at opening: `configured`, or when that cannot take files (a missing one
// included) the output folders are made again and their `fallbackName` sub-folder is used
// (not saved).
QString ExportFolderAtStart(CInfoSetting& settings, const QString& configured, const char* fallbackName);
// The folder to write into at Start: `shown`, made again where it is the program's own
// `fallbackName` output folder and went while the dialog was open. Another folder that went was
// the user's choice; Start then says it is gone.
QString ExportFolderAtPress(CInfoSetting& settings, const QString& shown, const char* fallbackName);

// The folder browser started at `current`, accepting folders that can take files (missing ones
// allowed); empty when the user cancelled.
QString ChooseExportFolder(QWidget* owner, const QString& current);

// An OK box, or with `question` a Yes/No box that returns true for Yes.
bool ShowExportMessage(QWidget* owner, const QString& caption, const QString& text, bool question);

// The trimmed name of the name edit when it can be used and, for an existing file at
// `pathOf(name)`, the user agreed to replace it; empty otherwise (the reason was shown, the
// edit has the focus after a refused name).
QString AcceptedExportName(QLineEdit* nameEdit, const std::function<QString(const QString&)>& pathOf,
                           const std::function<bool(const QString& text, bool question)>& ask);
