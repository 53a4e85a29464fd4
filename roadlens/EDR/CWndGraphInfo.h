#pragma once
// The drive summary panel at the top of the day graph: black, and once records are loaded the
// span, identifiers, driving figures and counted events in light blue. Answers
// WM_USER_INFO_UPDATE by repainting.

#include "CGraphPictureCache.h"
#include "platform/MessageWindow.h"
#include "roadlens/control/CQVButton.h"

#include <QWidget>

struct DayGraphContext;

class CWndGraphInfo : public QWidget, public platform::CMessageWindow {
    Q_OBJECT
public:
    // `context` outlives the panel.
    CWndGraphInfo(const DayGraphContext& context, QWidget* parent);
    ~CWndGraphInfo() override;

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;
    // Paints at once.
    void RedrawNow();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const DayGraphContext& m_context;
    QString m_text;
    CQVButton m_button; // held, never shown
    CGraphPictureCache m_picture;
};
