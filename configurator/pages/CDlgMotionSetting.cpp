#include "CDlgMotionSetting.h"

#include "CQVMotionRgn.h"
#include "common/MessageBoxTitle.h"
#include "common/core/Language.h"
#include "platform/OutputFiles.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Replaces `target` with a copy of `source` in one step: a failed copy leaves the old file.
bool CopyOver(const QString& source, const QString& target)
{
    // A picture: a regular file of a sane size, never a pipe that would block.
    constexpr qint64 kMaxPictureBytes = qint64(64) << 20;
    const std::optional<QByteArray> bytes = platform::ReadRegularFile(source, kMaxPictureBytes);
    if (!bytes || !QDir().mkpath(QFileInfo(target).path()))
        return false;
    return platform::ReplaceFileWhole(target, *bytes);
}

} // namespace

CDlgMotionSetting::CDlgMotionSetting(int channel, const QString& gridText, const QString& userFolder, QWidget* parent)
    : CDlgMotionSettingBase(channel, gridText, parent), m_imagesFolder(ImagesFolder(userFolder))
{
    setObjectName(QStringLiteral("CDlgMotionSetting"));
    SetGrid(new CQVMotionRgn(m_imagesFolder, this));
    m_selectImage = AddButton(181, 257, 71, 14);
    connect(m_selectImage, &QPushButton::clicked, this, &CDlgMotionSetting::OnSelectImage);
}

QString CDlgMotionSetting::ImagesFolder(const QString& userFolder)
{
    return userFolder.isEmpty() ? QString() : QDir(userFolder).filePath(QStringLiteral("images"));
}

void CDlgMotionSetting::OnActivate()
{
    CDlgMotionSettingBase::OnActivate();
    m_selectImage->setText(GetLangString("GUI", "SELECTIMAGE", "SELECTIMAGE"));
}

void CDlgMotionSetting::OnSelectImage()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("jpg File (*.jpg)"));
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        QMessageBox box(QMessageBox::Information, windowTitle(), GetLangString("GUI", "SELECTIMAGEFAIL", "SELECTIMAGEFAIL"),
                        QMessageBox::Ok, this);
        WidenToTitle(box);
        box.exec();
        return;
    }
    const QString target = CQVMotionRgn::ImagePath(m_imagesFolder, Channel());
    // As before, a copy that fails leaves the grid as it was; nothing is reported.
    if (!target.isEmpty())
        CopyOver(dialog.selectedFiles().constFirst(), target);
    update();
    Grid()->update();
}
