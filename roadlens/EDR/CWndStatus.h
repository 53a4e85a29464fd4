#pragma once
// The analysis window's status strip: "data loaded" with the cursor time of the analysis
// data, or "no data"; after a load that left out logs it could not read, that the data are in
// part (or that nothing could be read) and the names of those logs. Draws from the data only;
// WM_USER_INFO_UPDATE repaints it.

#include "platform/MessageWindow.h"

#include <QWidget>

class CEDAData;

class CWndStatus : public QWidget, public platform::CMessageWindow {
    Q_OBJECT
public:
    static constexpr int kHeight = 18;

    // `data` outlives the strip; may be null (no data).
    explicit CWndStatus(const CEDAData* data, QWidget* parent = nullptr);
    ~CWndStatus() override;

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;
    // The texts it paints: the first at x 20, the second (empty without data) at x 200.
    QString LeftText() const;
    QString TimeText() const;
    // The logs the load left out, after the time (at x 200 without it); empty when none.
    QString LeftOutText() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const CEDAData* m_data;
};
