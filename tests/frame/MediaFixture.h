#pragma once
// The main frame started on volumes and mount changes that a test makes, with the event search
// window's slots and the choosers' trace lines recorded, and modal windows answered by the test.

#include "ShellFixture.h"
#include "FakeMountNotices.h"
#include "tests/common/FakeVolumes.h"
#include "roadlens/frame/CPanelToolMenu.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/media/chooser/CDlgOpenSD.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "platform/UserMessages.h"
#include "support/WhenModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace mediatest {

using testenv::WhenModal;

inline void Command(CMainFrame* frame, int id)
{
    platform::SendMessage(frame->Handle(), platform::WM_COMMAND, platform::WPARAM(id), 0);
}

// A Roadlens start-up whose volumes and mount changes the test makes, with the event search
// window's slots counted.
struct Media {
    FakeVolumes volumes;
    FakeMountNotices notices;
    sdcard::IFormatSystem* formats = nullptr;  // what formats cards; set before Start
    Shell shell;
    QList<int> searchRanges;  // the list the panel showed at each call
    QList<SearchRange> appliedRanges; // the ranges a card's load worked out, in order
    int eventSearchCloses = 0;
    QStringList traces;

    // `adjust` changes the start-up's options (monitors, work area) before the start.
    bool Start(const std::function<void(StartupOptions&)>& adjust = {})
    {
        StartupOptions options = shell.Options();
        if (adjust)
            adjust(options);
        options.createMainFrame = [this](CRoadlensApp& app) -> std::unique_ptr<IMainFrame> {
            return std::make_unique<CMainFrame>(app, CMainFrame::Platform{&volumes, &notices, formats});
        };
        if (!shell.Start(options))
            return false;
        Frame()->Commands().Dialogs().initSearchRange = [this] {
            searchRanges << Frame()->RecordingListPanel()->ShownList();
        };
        // A card's load hands over the range it read with its walk.
        Frame()->Commands().Dialogs().applySearchRange = [this](const SearchRange& range) {
            searchRanges << Frame()->RecordingListPanel()->ShownList();
            appliedRanges << range;
        };
        Frame()->Commands().Dialogs().closeEventSearch = [this] { ++eventSearchCloses; };
        Frame()->Choosers().SetTrace([this](const QString& line) { traces << line; });
        return shell.WaitForSideWindows();
    }
    CMainFrame* Frame() const { return shell.Frame(); }
    COpenMedia& Open() const { return Frame()->Media(); }
    int SourceMode() const { return Frame()->SearchPanel()->Manager().SourceMode(); }
    bool DataButtonsOn() const { return Frame()->ToolMenu()->Button(CPanelToolMenu::ID_CLOSEDATA)->isEnabled(); }

    // Command 206 with the card mounted at `root` ticked in the chooser and opened.
    void LoadCard(const QString& root)
    {
        if (volumes.MountOf(root).value_or(platform::MountInfo{}).mountPoint != root)
            volumes.AddCard(root, QStringLiteral("VUDAR"));
        WhenModal<CDlgOpenSD>([root](CDlgOpenSD& chooser) {
            for (int i = 0; i < 4; ++i)
                if (chooser.CardBox(i)->text().startsWith(root + QLatin1Char(' ')))
                    chooser.CardBox(i)->click();
            chooser.OpenButton()->click();
        });
        Command(Frame(), CCommandHandler::ID_LOADSD);
    }
};

} // namespace mediatest
