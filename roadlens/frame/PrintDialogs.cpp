/*
 * The two slots run one after the other. The title dialog packs its choices into a PrintRequest,
 * and the preview slot unpacks them onto the preview dialog's fields together with camera 1's
 * picture, the two privacy masks, the camera title and the font. The request only carries data
 * between the two dialogs.
 */
#include "PrintDialogs.h"

#include "COpenMedia.h"
#include "CPlaybackHandler.h"
#include "FrameDialogs.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/export/print/CDlgPrintPreview.h"
#include "roadlens/export/print/CDlgPrintTitle.h"
#include "roadlens/playback/pane/CPanelPane.h"

void ConnectPrintDialogs(FrameDialogs& dialogs, QWidget& window, const COpenMedia& media,
                         const CPlaybackHandler& playback, const CInfoSetting& settings, const QFont& interfaceFont,
                         CProgramPrinter& printer)
{
    dialogs.printTitle = [&window]() -> std::optional<PrintRequest> {
        CDlgPrintTitle title(&window);
        // Anything but OK yields no request.
        if (title.exec() != QDialog::Accepted)
            return std::nullopt;
        PrintRequest request;
        request.texts = {title.Title(), title.Comment(), QString()};
        request.cameraMask = title.CameraMask();
        // Each mask choice is stored as 0 or 1 in its option slot, and slots 2 and 3 stay zero.
        request.options = {uint32_t(title.UsePrivacyMask()), uint32_t(title.UseBackupMask()), 0, 0};
        return request;
    };
    // interfaceFont is copied into the lambda, while every other part is held by reference.
    dialogs.printPreview = [&window, &media, &playback, &settings, interfaceFont, &printer](const PrintRequest& request) {
        CDlgPrintPreview::Sources camera;
        // Without a pane panel the picture and the mirroring keep their defaults.
        if (const CPanelPane* panes = playback.PanePanel()) {
            camera.picture = panes->Picture(0);
            camera.mirrored = panes->IsMirrored(0);
        }
        camera.viewerMask = QV_PrivacyMask::FromTable(settings.mosaic, 0);
        camera.backupMask = QV_PrivacyMask::FromTable(settings.backupMosaic, 0);
        camera.recordingHasBackupMask = media.UseBackupMask();
        camera.cameraTitle = settings.cameraTitles[0];
        camera.interfaceFont = interfaceFont;
        CDlgPrintPreview preview(printer, camera, &window);
        preview.ReportTitle = request.texts[0];
        preview.ReportComment = request.texts[1];
        preview.CameraMask = request.cameraMask;
        preview.UsePrivacyMask = int(request.options[0]);
        preview.UseBackupMask = int(request.options[1]);
        preview.DoModal();
    };
}
