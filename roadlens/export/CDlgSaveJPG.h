#pragma once
// The still export dialog: the overlay items, the folder and the file name; START takes the
// first pane's picture as shown (mirrored when the pane mirrors, without the screen's masks and
// texts), draws the chosen masks and items onto it (DrawSnapshotOverlay) and writes it as a
// JPEG, all at once on the interface thread.

#include "roadlens/codec/CJpegEncoder.h"
#include "roadlens/store/QV_FrameIdx.h"
#include "SnapshotOverlay.h"
#include "common/core/WinTypes.h"

#include <QDialog>
#include <functional>

class CExportOverlayBoxes;
class CInfoSetting;
class IPanePictureSource;
class QLineEdit;
class QPushButton;

class CDlgSaveJPG : public QDialog {
    Q_OBJECT
public:
    struct Context {
        CInfoSetting* settings = nullptr;
        const IPanePictureSource* panes = nullptr;
        QV_FrameIdx entry;      // the record of the first pane's picture
        SYSTEMTIME shownTime{}; // the time of the frame on screen
        SnapshotOverlayContext overlay;
    };
    using MessageBox = std::function<bool(const QString& text, bool question)>;
    using FolderChooser = std::function<QString(const QString& current)>;

    explicit CDlgSaveJPG(Context context, QWidget* parent = nullptr);

    void SetMessageBox(MessageBox box) { m_messageBox = std::move(box); }
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    void OnBrowse();
    // The path written, empty when nothing was.
    QString OnStart();

    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* FolderEdit() const { return m_folder; }
    CExportOverlayBoxes* Boxes() const { return m_boxes; }
    QPushButton* StartButton() const { return m_start; }

private:
    Context m_context;
    MessageBox m_messageBox;
    FolderChooser m_chooseFolder;
    CJpegEncoder m_jpeg;

    CExportOverlayBoxes* m_boxes = nullptr;
    QLineEdit* m_folder = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_start = nullptr;
};
