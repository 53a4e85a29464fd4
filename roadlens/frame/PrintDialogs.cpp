#include "PrintDialogs.h"

#include "CMainFrame.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/export/print/CDlgPrintPreview.h"
#include "roadlens/export/print/CDlgPrintTitle.h"
#include "roadlens/playback/pane/CPanelPane.h"

void ConnectPrintDialogs(CMainFrame& frame, const CInfoSetting& settings, const QFont& interfaceFont,
                         CProgramPrinter& printer)
{
    FrameDialogs& dialogs = frame.Commands().Dialogs();
    dialogs.printTitle = [&frame]() -> std::optional<PrintRequest> {
        CDlgPrintTitle title(&frame);
        if (title.exec() != QDialog::Accepted)
            return std::nullopt;
        PrintRequest request;
        request.texts = {title.Title(), title.Comment(), QString()};
        request.cameraMask = title.CameraMask();
        request.options = {uint32_t(title.UsePrivacyMask()), uint32_t(title.UseBackupMask()), 0, 0};
        return request;
    };
    dialogs.printPreview = [&frame, &settings, interfaceFont, &printer](const PrintRequest& request) {
        CDlgPrintPreview::Sources camera;
        if (const CPanelPane* panes = frame.PanePanel()) {
            camera.picture = panes->Picture(0);
            camera.mirrored = panes->IsMirrored(0);
        }
        camera.viewerMask = QV_PrivacyMask::FromTable(settings.mosaic, 0);
        camera.backupMask = QV_PrivacyMask::FromTable(settings.backupMosaic, 0);
        camera.recordingHasBackupMask = frame.Media().UseBackupMask();
        camera.cameraTitle = settings.cameraTitles[0];
        camera.interfaceFont = interfaceFont;
        CDlgPrintPreview preview(printer, camera, &frame);
        preview.ReportTitle = request.texts[0];
        preview.ReportComment = request.texts[1];
        preview.CameraMask = request.cameraMask;
        preview.UsePrivacyMask = int(request.options[0]);
        preview.UseBackupMask = int(request.options[1]);
        preview.DoModal();
    };
}
