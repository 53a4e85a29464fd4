#pragma once
// The motion-grid editor of the configuration tool: the common editor with Select Image,
// which copies a chosen .jpg into the images folder of the per-user data as the channel's
// background.
//
// The opener hands in the channel (0-based), its grid text and the per-user folder, runs the
// dialog modally and, after OK, reads the edited text from GridText(); after Cancel GridText()
// is the text handed in.

#include "common/CDlgMotionSettingBase.h"

class CQVMotionRgn;

class CDlgMotionSetting : public CDlgMotionSettingBase {
    Q_OBJECT
public:
    // `userFolder` empty: no background images and nothing copied.
    CDlgMotionSetting(int channel, const QString& gridText, const QString& userFolder, QWidget* parent = nullptr);

    // userFolder/images.
    static QString ImagesFolder(const QString& userFolder);

    QPushButton* SelectImageButton() const { return m_selectImage; }

    // A file dialog for a .jpg; the chosen file replaces the channel's background image. A
    // cancelled choice shows SELECTIMAGEFAIL.
    void OnSelectImage();

protected:
    void OnActivate() override;

private:
    QString m_imagesFolder;
    QPushButton* m_selectImage = nullptr;
};
