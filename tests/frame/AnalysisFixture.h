#pragma once
// The driving-log analysis opened through the main frame: command 180 on a root, and a load of
// every listed log behind the loading dialog.
#include "platform/UserMessages.h"
#include "roadlens/EDR/CDlgManual.h"
#include "roadlens/EDR/CPanelManual.h"
#include "roadlens/EDR/CWndList.h"
#include "roadlens/frame/CMainFrame.h"

#include <QPushButton>
#include <QTest>

namespace analysistest {

// Command 180 on `root`: the analysis window once it shows, with every log ticked; null when
// it does not show.
inline CDlgManual* OpenWithAllTicked(CMainFrame* frame, const QString& root)
{
    frame->Media().loadedRoot = root;
    platform::PostMessage(frame->Handle(), platform::WM_COMMAND, 180, 0);
    CDlgManual* window = frame->Analysis().Manual();
    if (!QTest::qWaitFor([&] { return window->isVisible(); }))
        return nullptr;
    window->Panel()->List()->OnCommand(CWndList::ID_SELECTALL);
    return window;
}

// The same, then Load pressed: it returns when the loading dialog has ended (loaded or not).
inline bool OpenAndLoadAll(CMainFrame* frame, const QString& root)
{
    CDlgManual* window = OpenWithAllTicked(frame, root);
    if (!window)
        return false;
    QTest::mouseClick(window->Panel()->List()->Button(CWndList::ID_LOAD), Qt::LeftButton);
    return true;
}

} // namespace analysistest
