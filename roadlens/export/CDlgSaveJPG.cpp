/*
 * Builds the still export dialog in its constructor and offers the shown frame's time as the
 * default name. OnStart does the whole export synchronously: it resolves the folder, accepts the
 * name, stores the mask, then takes, overlays and writes the first pane's picture. It returns the
 * path written, or an empty string after any message that stops it.
 */
#include "CDlgSaveJPG.h"

#include "CExportOverlayBoxes.h"
#include "roadlens/app/CInfoSetting.h"
#include "ExportDialogParts.h"
#include "ExportFileName.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "roadlens/control/IPanePictureSource.h"
#include "common/PathField.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CDlgSaveJPG::CDlgSaveJPG(Context context, QWidget* parent) : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("CDlgSaveJPG"));
    setWindowTitle(GetLangString("ToolTip", "SAVEJPG", "SAVEJPG"));
    m_messageBox = [this](const QString& text, bool question) {
        return ShowExportMessage(this, GetLangString("ToolTip", "SAVEJPG", "SAVEJPG"), text, question);
    };
    m_chooseFolder = [this](const QString& current) { return ChooseExportFolder(this, current); };

    auto* grid = new QGridLayout(this);
    m_boxes = new CExportOverlayBoxes(this);
    grid->addWidget(m_boxes, 0, 0, 1, 3);
    grid->addWidget(new QLabel(GetLangString("GUI", "JPGFOLDER", "JPGFOLDER"), this), 1, 0);
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("folder"));
    m_folder->setReadOnly(true);
    grid->addWidget(m_folder, 1, 1);
    auto* browse = new QPushButton(GetLangString("GUI", "BROWSE", "BROWSE"), this);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(new QLabel(GetLangString("GUI", "JPGNAME", "JPGNAME"), this), 2, 0);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    grid->addWidget(m_name, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton(GetLangString("GUI", "START", "START"), this);
    auto* cancel = new QPushButton(GetLangString("GUI", "CANCEL", "CANCEL"), this);
    auto* close = new QPushButton(GetLangString("GUI", "CLOSE", "CLOSE"), this);
    // Cancel is always disabled, since nothing runs in the background.
    cancel->setEnabled(false);
    for (QPushButton* b : {m_start, cancel, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 3, 0, 1, 3);
    connect(browse, &QPushButton::clicked, this, &CDlgSaveJPG::OnBrowse);
    // A lambda is used because OnStart returns the path, which the clicked signal ignores.
    connect(m_start, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    CInfoSetting& settings = *m_context.settings;
    m_boxes->SetMask(settings.exportOverlayMask);
    // The folder resolved at start is written back into the settings before it is shown.
    settings.saveJpgFolder = ExportFolderAtStart(settings, settings.saveJpgFolder, "JPG");
    ShowPath(m_folder, settings.saveJpgFolder);
    const SYSTEMTIME& t = m_context.shownTime;
    // The shown time as yyyyMMdd_HHmmss, with every field but the year zero-padded.
    m_name->setText(QString::asprintf("%d%.2d%.2d_%.2d%.2d%.2d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                                      t.wSecond));
}

void CDlgSaveJPG::OnBrowse()
{
    const QString folder = m_chooseFolder(m_folder->text());
    if (folder.isEmpty())
        return;
    ShowPath(m_folder, folder);
    m_context.settings->SaveJpgFolder(folder);
}

QString CDlgSaveJPG::OnStart()
{
    const QString folder = ExportFolderAtPress(*m_context.settings, m_folder->text(), "JPG");
    const QString name = AcceptedExportName(
        m_name, [&](const QString& n) { return SaveJpgPath(folder, n, 1); }, m_messageBox);
    if (name.isEmpty())
        return {};
    const std::uint32_t mask = m_boxes->Mask();
    // The mask is stored even when no picture follows.
    m_context.settings->exportOverlayMask = mask;

    // With no pane source the picture is null, which gives the NOPICTURE message.
    QImage picture = m_context.panes ? m_context.panes->Picture(0) : QImage();
    if (picture.isNull()) {
        m_messageBox(GetLangString("Message", "NOPICTURE", "NOPICTURE"), false);
        return {};
    }
    // Draws with the pane's mirroring so the overlay matches the picture as shown.
    DrawSnapshotOverlay(picture, 0, mask, m_context.entry, m_context.panes->IsMirrored(0), m_context.overlay);
    const QString path = SaveJpgPath(folder, name, 1);
    // Any result other than 1 is a failure, reported with the path and the encoder's error.
    if (m_jpeg.SaveToFile(picture, path) != 1) {
        m_messageBox(WithDetail(GetLangString("Message", "JPGSAVEFAIL", "JPGSAVEFAIL"), FailureLine(path, m_jpeg.SaveError())),
                     false);
        return {};
    }
    m_messageBox(GetLangString("Message", "JPGSAVED", "JPGSAVED"), false);
    return path;
}
