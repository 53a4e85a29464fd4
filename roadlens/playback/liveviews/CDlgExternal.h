#pragma once
// The external data window: the painter of the tachograph record over the whole client area.
// The local search manager hands it the record of the shown second (SetRecord, then
// WM_USER_INFO_UPDATE or OnInfoUpdate); a recording without external records clears it.

#include "CWndExternal.h"
#include "platform/MessageWindow.h"
#include "roadlens/playback/search/IExternalDataSink.h"

#include <QDialog>

class CDlgExternal : public QDialog, public platform::CMessageWindow, public IExternalDataSink {
    Q_OBJECT
public:
    explicit CDlgExternal(QWidget* owner = nullptr);
    ~CDlgExternal() override;

    CWndExternal* Painter() const { return m_painter; }
    // IExternalDataSink: the painter takes the record, then repaints at once.
    void ShowExternalRecord(quint8 deviceType, QByteArrayView record) override;
    // Repaints with the record the painter holds.
    void OnInfoUpdate();

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetTitle();

    CWndExternal* m_painter = nullptr;
};
