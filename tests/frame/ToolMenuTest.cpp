// The tool strip of the main window: its buttons and where they stand, the data buttons
// following the recording source, the driving-analysis button following a loaded root, the window buttons, the commands each button sends and
// the tool tips following the language.
#include "ShellFixture.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/frame/CPanelMain.h"
#include "roadlens/frame/CPanelToolMenu.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/playback/search/CPanelSearch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <QToolTip>

using namespace platform;

namespace {

using T = CPanelToolMenu;

// One button's command id and its expected top-left corner. In kToolPlaces, x is measured from the
// strip's left edge. In kWindowPlaces, x is subtracted from the strip's width, so the same row
// fits every window width.
struct Place {
    int id, x, y;
};

// Tool buttons (40 x 30) by their place in the strip.
const Place kToolPlaces[] = {
    {T::ID_LOADSD, 5, 38},        {T::ID_LOADFILE, 45, 38},      {T::ID_CLOSEDATA, 85, 38},
    {T::ID_REMOVEDRIVE, 125, 38}, {T::ID_FILELIST, 167, 38},     {T::ID_VIEWINFORMATION, 207, 38},
    {T::ID_MAPWINDOW, 247, 38},   {T::ID_EVENTSEARCH, 287, 38},  {T::ID_PRIVACYSET, 329, 38},
    {T::ID_SAVEJPG, 369, 38},     {T::ID_SAVEAVI, 409, 38},      {T::ID_PRINTIMAGE, 449, 38},
    {T::ID_BACKUP, 491, 38},      {T::ID_BACKUPVIEW, 531, 38},   {T::ID_VIEWERSETTING, 573, 38},
    {T::ID_ABOUT, 613, 38},       {T::ID_DRIVELOG, 653, 38},
};
// Window buttons (15 x 15): x counted back from the right edge.
const Place kWindowPlaces[] = {
    {T::ID_DEFAULTFRAME, 70, 7}, {T::ID_MINIMIZE, 54, 7}, {T::ID_MAXIMIZE, 38, 7},
    {T::ID_RESTORE, 38, 7},      {T::ID_EXIT, 22, 7},
};

// The buttons that sourceModeEnablesTheDataButtons expects enabled only when the source mode is 2.
// The driving-analysis button is left out because it also needs a loaded root.
const int kDataButtons[] = {T::ID_BACKUP,    T::ID_SAVEJPG,    T::ID_SAVEAVI,     T::ID_PRINTIMAGE,
                            T::ID_CLOSEDATA, T::ID_PRIVACYSET, T::ID_EVENTSEARCH, T::ID_FILELIST};

// Listed in the same order as kToolPlaces, 17 entries each. toolTipsFollowTheLanguage pairs the
// two arrays by index, so reordering one without the other breaks that test.
const char* const kToolKeys[] = {"LOADSD",  "LOADFILE", "CLOSEDATA",  "REMOVEDRIVE", "FILELIST",   "VIEWINFORMATION",
                                 "MAPWINDOW", "EVENTSEARCH", "PRIVACYSET", "SAVEJPG", "SAVEAVI", "PRINTIMAGE",
                                 "BACKUP", "BACKUPVIEW", "VIEWERSETTING", "ABOUT", "DRIVELOG"};

// Exactly one of maximise and restore, and the one the window's state asks for.
bool MaximiseButtonsFollow(CPanelToolMenu* menu, bool maximised)
{
    // isVisibleTo(menu) judges the buttons relative to the strip alone. The result does not depend
    // on whether the frame itself is shown, maximised or minimised.
    return menu->Button(T::ID_MAXIMIZE)->isVisibleTo(menu) == !maximised &&
           menu->Button(T::ID_RESTORE)->isVisibleTo(menu) == maximised;
}

// A start after an earlier one: the stored rectangles stay as the test wrote them.
void StartedBefore(const Shell& shell)
{
    // Each caller runs this before shell.Start(), while the settings are still being prepared.
    shell.SetMainWindow(250, 150, 900, 600);
}

} // namespace

// Each slot builds and starts its own Shell, so no window or setting carries over from one slot to
// the next.
class ToolMenuTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsAtTheirPlaces();
    void windowButtons();
    void defaultFrameNeedsTheDefaultLayout_data();
    void defaultFrameNeedsTheDefaultLayout();
    void sourceModeEnablesTheDataButtons();
    void eachButtonReachesItsCommand();
    void exitClosesDataAndWindow();
    void toolTipsFollowTheLanguage();
    void screenshots();
};

void ToolMenuTest::buttonsAtTheirPlaces()
{
    Shell shell;
    QVERIFY(shell.Start());
    CPanelToolMenu* menu = shell.Frame()->ToolMenu();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("PanelTool"));
    QCOMPARE(shell.Frame()->MainPanel()->ToolMenu(), static_cast<QWidget*>(menu));
    QCOMPARE(menu->height(), 76);
    for (const Place& p : kToolPlaces) {
        QVERIFY2(menu->Button(p.id), qPrintable(QString::number(p.id)));
        QCOMPARE(menu->Button(p.id)->geometry(), QRect(p.x, p.y, 40, 30));
        QVERIFY(menu->Button(p.id)->isVisibleTo(menu));
    }
    // The current width comes first, then two fixed widths. For example, at width 900 the exit
    // button, 22 back from the right, must stand at x 878, y 7.
    for (int width : {menu->width(), 900, 1400}) {
        shell.Frame()->resize(width, shell.Frame()->height());
        QCOMPARE(menu->width(), width);
        for (const Place& p : kWindowPlaces)
            QCOMPARE(menu->Button(p.id)->geometry(), QRect(width - p.x, p.y, 15, 15));
    }
    // A fresh start is not maximised, so maximise shows and restore is hidden.
    QVERIFY(MaximiseButtonsFollow(menu, false));
}

void ToolMenuTest::windowButtons()
{
    Shell shell;
    StartedBefore(shell);
    // Layout type 1 is the only layout under which the default-frame button is enabled (see the
    // data rows below). The click later in this test depends on that.
    shell.SetKey("LAYOUTTYPE", 1);
    // Read as left, top, right, bottom. This is the 1000 by 700 rectangle at 300, 200 that the
    // default-frame click must restore.
    shell.SetRect("DEFAULTAPPRECT", RECT{300, 200, 1300, 900});
    QVERIFY(shell.Start());
    QVERIFY(shell.WaitForSideWindows());
    CMainFrame* frame = shell.Frame();
    CPanelToolMenu* menu = frame->ToolMenu();
    // Key clicks go to the active window, so the Alt+Enter presses below need the frame to be
    // active first.
    QVERIFY(QTest::qWaitForWindowActive(frame));

    QTest::mouseClick(menu->Button(T::ID_MAXIMIZE), Qt::LeftButton);
    // Maximising can finish after the click returns, so each state change is polled with QTRY.
    QTRY_VERIFY(frame->isMaximized());
    QVERIFY(MaximiseButtonsFollow(menu, true));
    QTest::mouseClick(menu->Button(T::ID_RESTORE), Qt::LeftButton);
    QTRY_VERIFY(!frame->isMaximized());
    QVERIFY(MaximiseButtonsFollow(menu, false));

    // Alt+Enter both ways.
    QTest::keyClick(frame, Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(frame->isMaximized());
    QVERIFY(MaximiseButtonsFollow(menu, true));
    QTest::keyClick(frame, Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(!frame->isMaximized());
    QVERIFY(MaximiseButtonsFollow(menu, false));

    // The default layout from a maximised window: restored to the default rectangle.
    QTest::keyClick(frame, Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(frame->isMaximized());
    // This starts from a maximised window, so the test also proves that the default frame leaves
    // the maximised state rather than only moving the window.
    QTest::mouseClick(menu->Button(T::ID_DEFAULTFRAME), Qt::LeftButton);
    QTRY_VERIFY(!frame->isMaximized());
    QVERIFY(MaximiseButtonsFollow(menu, false));
    QTRY_COMPARE(frame->geometry(), QRect(300, 200, 1000, 700));

    QTest::mouseClick(menu->Button(T::ID_MINIMIZE), Qt::LeftButton);
    QTRY_VERIFY(frame->isMinimized());
    // The rectangle of the normal window went into the settings first.
    QCOMPARE(shell.Key("APPWIDTH"), QStringLiteral("1000"));
    QCOMPARE(shell.Key("APPLEFT"), QStringLiteral("300"));
}

void ToolMenuTest::defaultFrameNeedsTheDefaultLayout_data()
{
    QTest::addColumn<int>("layoutType");
    QTest::addColumn<bool>("enabled");
    // Only layout type 1 enables the default-frame button; types 0 and 2 disable it.
    QTest::newRow("windows where they were") << 0 << false;
    QTest::newRow("default layout") << 1 << true;
    QTest::newRow("no side windows") << 2 << false;
}

void ToolMenuTest::defaultFrameNeedsTheDefaultLayout()
{
    QFETCH(int, layoutType);
    QFETCH(bool, enabled);
    Shell shell;
    shell.SetKey("LAYOUTTYPE", layoutType);
    QVERIFY(shell.Start());
    QCOMPARE(shell.Frame()->ToolMenu()->Button(T::ID_DEFAULTFRAME)->isEnabled(), enabled);
}

void ToolMenuTest::sourceModeEnablesTheDataButtons()
{
    Shell shell;
    QVERIFY(shell.Start());
    CPanelToolMenu* menu = shell.Frame()->ToolMenu();
    int ranges = 0;
    // Replacing the hook counts how often the search range is initialised, without opening any
    // dialog.
    shell.Frame()->Commands().Dialogs().initSearchRange = [&] { ++ranges; };
    auto check = [&](bool loaded) {
        for (int id : kDataButtons)
            QVERIFY2(menu->Button(id)->isEnabled() == loaded, qPrintable(QString::number(id)));
        for (int id : {T::ID_VIEWINFORMATION, T::ID_MAPWINDOW, T::ID_LOADSD, T::ID_LOADFILE, T::ID_REMOVEDRIVE,
                       T::ID_VIEWERSETTING, T::ID_ABOUT})
            QVERIFY2(menu->Button(id)->isEnabled(), qPrintable(QString::number(id)));
    };
    // The driving-analysis button is enabled only when source mode 2 comes with a loaded root.
    auto analysisOn = [&] { return menu->Button(T::ID_DRIVELOG)->isEnabled(); };
    check(false);  // as created
    QVERIFY(!analysisOn());
    // Three of these six modes are 2, which matches the count of 3 checked after the loop. Modes
    // 0, 1 and 3 must all disable the data buttons.
    for (int mode : {2, 0, 2, 1, 2, 3}) {
        // The check runs right after the send, with no waiting. The strip must therefore have
        // applied the mode by the time SendMessage returns.
        SendMessage(menu->CMessageWindow::Handle(), WM_USER_SOURCE_MODE, WPARAM(mode), 0);
        check(mode == 2);
        QVERIFY(!analysisOn());  // files alone: no root to list driving logs from
    }
    QCOMPARE(ranges, 3);
    // The frame's source changes reach the strip with the search panel's.
    shell.Frame()->Playback().SetSourceMode(2);
    check(true);
    QVERIFY(!analysisOn());
    // A card or folder: its root is known before the source changes.
    shell.Frame()->Media().loadedRoot = shell.Folder();
    shell.Frame()->Playback().SetSourceMode(2);
    QVERIFY(analysisOn());
    QCOMPARE(shell.Frame()->SearchPanel()->SourceMode(), 2);
    SendMessage(shell.Frame()->Handle(), WM_COMMAND, 175, 0);
    check(false);
    QVERIFY(!analysisOn());
    QCOMPARE(shell.Frame()->SearchPanel()->SourceMode(), 0);
}

void ToolMenuTest::eachButtonReachesItsCommand()
{
    Shell shell;
    StartedBefore(shell);
    // The gsensor and map windows are set to open at their stored rectangles. For example, {200,
    // 400, 600, 900} becomes QRect(200, 400, 400, 500).
    shell.SetKey("LAYOUTINTERLOCK", 0);
    shell.SetRect("GSENSORRECT", RECT{200, 400, 600, 900});
    shell.SetRect("MAPRECT", RECT{700, 400, 1100, 900});
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    CPanelToolMenu* menu = frame->ToolMenu();
    FrameDialogs& d = frame->Commands().Dialogs();
    QStringList ran;
    // Each closure keeps the literal's pointer, which has static storage, so it stays valid after
    // record returns.
    auto record = [&ran](const char* what) { return [&ran, what] { ran << QString::fromLatin1(what); }; };
    d.loadCard = record("loadCard");
    d.loadFiles = record("loadFiles");
    d.removeDrive = record("removeDrive");
    d.showRecordingList = record("recordingList");
    d.eventSearch = record("eventSearch");
    d.privacy = record("privacy");
    d.saveJpg = record("saveJpg");
    // saveAvi and printTitle have their own signatures, so they are written out in full instead of
    // going through record.
    d.saveAvi = [&](const SYSTEMTIME&) { ran << QStringLiteral("saveAvi"); };
    d.printTitle = [&] {
        ran << QStringLiteral("printTitle");
        return std::optional<PrintRequest>();
    };
    d.backup = record("backup");
    d.backupView = [&] {
        ran << QStringLiteral("backupView");
        return true;
    };
    d.viewerSetting = record("viewerSetting");
    QString aboutVersion = QStringLiteral("unset");
    d.about = [&] {
        ran << QStringLiteral("about");
        aboutVersion = shell.App().recorderVersion;
    };
    // Source mode 2 enables the data buttons. Without it, clicks on them would do nothing and
    // every expected row would fail.
    frame->Playback().SetSourceMode(2);

    // Close-data is left out of the table and tested last. It resets the source mode to 0, which
    // would disable the data buttons for the rows after it.
    const struct {
        int id;
        const char* ran;  // empty: none of the slots
    } rows[] = {
        {T::ID_LOADSD, "loadCard"},        {T::ID_LOADFILE, "loadFiles"},     {T::ID_REMOVEDRIVE, "removeDrive"},
        {T::ID_FILELIST, "recordingList"}, {T::ID_EVENTSEARCH, "eventSearch"}, {T::ID_PRIVACYSET, "privacy"},
        {T::ID_SAVEJPG, "saveJpg"},        {T::ID_SAVEAVI, "saveAvi"},         {T::ID_PRINTIMAGE, "printTitle"},
        {T::ID_BACKUP, ""},  // no recording: no entries
        {T::ID_VIEWERSETTING, "viewerSetting"}, {T::ID_ABOUT, "about"},     {T::ID_BACKUPVIEW, "backupView"},
        {T::ID_VIEWINFORMATION, ""},       {T::ID_MAPWINDOW, ""},
    };
    for (const auto& row : rows) {
        ran.clear();
        QTest::mouseClick(menu->Button(row.id), Qt::LeftButton);
        // An empty ran string (first character zero) expects that no slot runs at all.
        const QStringList expected = *row.ran ? QStringList{QString::fromLatin1(row.ran)} : QStringList();
        QTRY_COMPARE(ran, expected);
        // After the expected entry appears, pending events are run and the list is compared again.
        // A second, queued run of the same command would show up here.
        QCoreApplication::processEvents();
        QCOMPARE(ran, expected);  // once
    }
    // The about slot reads the recorder version; it is empty because no card was loaded.
    QCOMPARE(aboutVersion, QString());  // no card was loaded
    QTRY_VERIFY(frame->GsensorWindow()->isVisible());
    QCOMPARE(frame->GsensorWindow()->geometry(), QRect(200, 400, 400, 500));
    QTRY_VERIFY(frame->MapWindow()->isVisible());
    QCOMPARE(frame->MapWindow()->geometry(), QRect(700, 400, 400, 500));

    // Close-data is sent: done when the click returns.
    frame->Media().recorderFirmware = QStringLiteral("VR-9 1.02");
    // The mode is set to 2 again so the close-data button is enabled before the click.
    frame->Playback().SetSourceMode(2);
    QTest::mouseClick(menu->Button(T::ID_CLOSEDATA), Qt::LeftButton);
    QCOMPARE(frame->SearchPanel()->Manager().SourceMode(), 0);
    QCOMPARE(frame->Media().recorderFirmware, QString());
    QVERIFY(!menu->Button(T::ID_CLOSEDATA)->isEnabled());
}

void ToolMenuTest::exitClosesDataAndWindow()
{
    Shell shell;
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    frame->Playback().SetSourceMode(2);
    QTest::mouseClick(frame->ToolMenu()->Button(T::ID_EXIT), Qt::LeftButton);
    // The source mode is already 0 when the click returns, yet the frame is still visible. The
    // close arrives afterwards, which QTRY waits for.
    QCOMPARE(frame->SearchPanel()->Manager().SourceMode(), 0);  // sent before the close is posted
    QVERIFY(frame->isVisible());
    QTRY_VERIFY(!frame->isVisible());
}

void ToolMenuTest::toolTipsFollowTheLanguage()
{
    Shell shell;
    QVERIFY(shell.Start());
    CPanelToolMenu* menu = shell.Frame()->ToolMenu();
    QStringList windowTips;
    for (const Place& p : kWindowPlaces)
        windowTips << menu->Button(p.id)->toolTip();
    QCOMPARE(menu->Button(T::ID_LOADSD)->toolTip(), GetLangString("ToolTip", "LOADSD", "LOADSD"));
    // This guards against a language file that lacks the key, in which case the fallback would
    // make the comparison above pass trivially.
    QVERIFY(menu->Button(T::ID_LOADSD)->toolTip() != QStringLiteral("LOADSD"));

    // A second language with every key of the section.
    QByteArray text = "[ToolTip]\r\n";
    for (const char* key : kToolKeys)
        text += QByteArray(key) + "=Zweite " + key + "\r\n";
    for (const char* key : {"DEFAULTFRAME", "MINIMIZE", "Maximize", "Restore", "Exit"})
        text += QByteArray(key) + "=Zweite " + key + "\r\n";
    const QString second = shell.Folder() + QStringLiteral("/roadlenslang_zz.ini");
    QFile out(second);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();
    // The previous language file is saved and put back right after the reload. The second file is
    // active only while the strip rereads its text.
    const QString first = ActiveLanguageFile();
    SetActiveLanguageFile(second);
    SendMessage(menu->CMessageWindow::Handle(), WM_USER_RELOAD_TEXT, 0, 0);
    SetActiveLanguageFile(first);

    // The tool buttons' tips must take the new text. This works only because kToolPlaces and
    // kToolKeys share the same order.
    for (size_t i = 0; i < std::size(kToolPlaces); ++i)
        QCOMPARE(menu->Button(kToolPlaces[i].id)->toolTip(), QStringLiteral("Zweite ") + QLatin1String(kToolKeys[i]));
    QStringList after;
    for (const Place& p : kWindowPlaces)
        after << menu->Button(p.id)->toolTip();
    QCOMPARE(after, windowTips);
}

// The main window with the strip in both source modes, and with a tool tip shown, for people
// to look at.
void ToolMenuTest::screenshots()
{
    Shell shell;
    StartedBefore(shell);
    // Layout type 2 has no side windows, so the grab shows the main window alone.
    shell.SetKey("LAYOUTTYPE", 2);
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    frame->setGeometry(100, 100, 1100, 640);
    CPanelToolMenu* menu = frame->ToolMenu();
    const QDir out(testenv::ArtifactsFolder());
    // Mode 0 and mode 2 show the data buttons disabled and enabled.
    for (int mode : {0, 2}) {
        frame->Playback().SetSourceMode(mode);
        QVERIFY(frame->grab().save(out.filePath(QStringLiteral("mainwindow-toolstrip-mode%1.png").arg(mode))));
    }
    // A tool tip is a window of its own: drawn onto the grab where it stands.
    CQVButton* button = menu->Button(T::ID_SAVEAVI);
    QTest::mouseMove(button, QPoint(20, 15));
    // The button is 30 high, so y 34 puts the tip 4 pixels below it.
    QToolTip::showText(button->mapToGlobal(QPoint(20, 34)), button->toolTip(), button);
    QTRY_VERIFY(QToolTip::isVisible());
    QWidget* tip = nullptr;
    // The tip is found among the top-level widgets by Qt's tooltip class name. The last visible
    // one found is kept.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    QVERIFY(tip);
    QCOMPARE(tip->font().pixelSize(), 16);
    QPixmap shot = frame->grab();
    {
        QPainter p(&shot);
        // Both positions are in screen coordinates, so their difference places the tip's image
        // relative to the frame.
        p.drawPixmap(tip->pos() - frame->pos(), tip->grab());
    }
    QVERIFY(shot.save(out.filePath(QStringLiteral("mainwindow-tooltip.png"))));
    // Hiding the tip keeps it from lingering after the test.
    QToolTip::hideText();
}

// QTest::qExec runs every slot in order and returns non-zero if any slot fails.
int RunToolMenuTests(int argc, char** argv)
{
    ToolMenuTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ToolMenuTest.moc"
