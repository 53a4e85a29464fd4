// The viewer's dialogs on settings in a private folder: viewer settings, privacy regions and
// the About box, and how the frame reaches them.
#include "ShellFixture.h"
#include "common/core/Language.h"
#include "platform/Folders.h"
#include "platform/MessageWindow.h"
#include "platform/PrivateProfile.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CAboutDlg.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/EDR/CDlgManual.h"
#include "roadlens/EDR/CPanelManual.h"
#include "roadlens/EDR/CWndGraph.h"
#include "roadlens/control/CQVPrivateRgn.h"
#include "roadlens/control/PrivacyGrid.h"
#include "roadlens/frame/CDlgSetPassword.h"
#include "roadlens/frame/CDlgSetPrivacy.h"
#include "roadlens/frame/CDlgViewerSetting.h"
#include "roadlens/frame/CPanelToolMenu.h"
#include "roadlens/frame/ViewerDialogs.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/liveviews/CDlgExternal.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "tools/cardgen/DeviceIdentity.h"
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/control/CQVListBox.h"
#include "roadlens/playback/liveviews/CWndMapInfo.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/search/CPanelSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

using V = CDlgViewerSetting;

namespace {

// Settings in a private folder whose program folder holds the English file and a second
// language (index 1) that prefixes its texts with "2:".
class Place {
public:
    // The program folder and both language files are written before the settings object is made
    // and loaded, so Load sees them. The active language file is noted before SelectLanguageFile
    // runs, so the destructor can put it back.
    Place()
    {
        const QString program = m_dir.File(QStringLiteral("program"));
        QDir().mkpath(program);
        // The English texts are copied from the real program folder, so the English captions the
        // tests compare come from that file.
        QFile::copy(QDir(platform::ProgramFolder()).filePath(QStringLiteral("roadlenslang_en.ini")),
                    program + QStringLiteral("/roadlenslang_en.ini"));
        // Each key below becomes KEY=2:KEY under [GUI], so LANGUAGE reads "2:LANGUAGE" and OK
        // reads "2:OK"; languageChange compares exactly these strings.
        QByteArray second = "[GUI]\r\n";
        for (const char* key : {"LANGUAGE", "FROMCAM", "FROMPC", "OK", "DATEFORMAT", "YYYY/MM/DD", "SETPASSWORD"})
            second += QByteArray(key) + "=2:" + key + "\r\n";
        testenv::WriteAll(program + QStringLiteral("/roadlenslang_kr.ini"), second);
        // Saved here so the destructor can restore the process-wide language after a test such as
        // languageChange switches it.
        m_previousLanguage = ActiveLanguageFile();
        // The program, documents and application data folders all lie inside the scratch
        // directory.
        settings = std::make_unique<CInfoSetting>(CInfoSetting::Locations{
            program, m_dir.File(QStringLiteral("Documents")), m_dir.File(QStringLiteral("appdata"))});
        settings->Load();
        settings->SelectLanguageFile(0);
    }
    // Puts back the active language file noted at construction, so one test's switch does not
    // carry into the next.
    ~Place() { SetActiveLanguageFile(m_previousLanguage); }

    // Reads a [GUI] key straight from the user settings file with an empty default. An empty
    // result shows the key was never written, which the tests use to prove that Cancel or a
    // refused OK stored nothing.
    QString Key(const char* key) const
    {
        return platform::GetPrivateProfileString(QStringLiteral("GUI"), QLatin1String(key), QString(),
                                                 settings->userFile);
    }

    // Held by pointer so it is made in the constructor body, after the folders and files it reads
    // exist.
    std::unique_ptr<CInfoSetting> settings;

private:
    // Holds the program, Documents and appdata folders for this Place.
    testenv::ScratchDir m_dir;
    QString m_previousLanguage;
};

// The viewer settings with its frame calls and messages recorded.
class Settings : public CDlgViewerSetting {
public:
    // Passes the host on unchanged; only the way messages are shown differs from the real dialog.
    Settings(CInfoSetting& settings, Host host) : CDlgViewerSetting(settings, std::move(host)) {}
    QStringList messages;

protected:
    // Records each message text instead of showing it, so no message box blocks the test and the
    // exact texts can be compared.
    void ShowMessage(const QString& text) override { messages << text; }
};

// A long-lived window that notes the text reloads it receives.
// The value of a setting each paint of a window saw.
class PaintedValues : public QObject {
public:
    // The watched member is chosen by member pointer, so one class serves graphMaxG on the
    // G-sensor graph and useMile on the day graph.
    PaintedValues(QWidget* w, const CInfoSetting& s, int CInfoSetting::*member) : m_settings(s), m_member(member)
    {
        w->installEventFilter(this);
    }
    // Returning false lets each paint go on as usual. The value is read at paint time, so values
    // holds what the setting was whenever the widget painted.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            values << m_settings.*m_member;
        return false;
    }
    QList<int> values;

private:
    const CInfoSetting& m_settings;
    int CInfoSetting::*m_member;
};

// A message window that writes its name to a shared log on each text-reload message and ignores
// every other message, so the log order is the order in which the windows were reached.
class Receiver : public platform::CMessageWindow {
public:
    // The log is held by reference and must outlive the receiver; in Calls it is the log member,
    // declared before the receivers.
    Receiver(QString name, QStringList& log) : m_name(std::move(name)), m_log(log) {}
    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM, platform::LPARAM) override
    {
        if (msg == platform::WM_USER_RELOAD_TEXT)
            m_log << m_name;
        return 0;
    }

private:
    QString m_name;
    QStringList& m_log;
};

// Everything the recording host's callbacks write to. It must outlive the dialog that uses the
// host, so each test declares it before the dialog and it is destroyed after it.
struct Calls {
    QStringList log;
    // -1 marks that setAudioGain was never called; an empty defaultFrame likewise marks that
    // enableDefaultFrame was never called.
    float gain = -1;
    std::optional<bool> defaultFrame;
    // Owned here so the window handles handed to the dialog stay valid for as long as the dialog
    // may use them.
    std::vector<std::unique_ptr<Receiver>> receivers;
};

// Builds a host whose callbacks only record into calls; both calls and settings are captured by
// reference.
V::Host RecordingHost(Calls& calls, const CInfoSetting& settings)
{
    V::Host host;
    // Logs the setting values at the moment of the call, not the new choices. A line reading time
    // source 0 after the user picked 1 shows that closeData ran before the new value was stored.
    host.closeData = [&calls, &settings] {
        calls.log << QStringLiteral("close data with time source %1 calibration %2")
                         .arg(settings.displayTime)
                         .arg(settings.smartCalibration);
    };
    host.setAudioGain = [&calls](float gain) { calls.gain = gain; };
    host.repaintGsensor = [&calls] { calls.log << QStringLiteral("repaint G-sensor"); };
    host.enableDefaultFrame = [&calls](bool on) { calls.defaultFrame = on; };
    // The six names follow the order of the frame's own receivers in frameReachesTheWindows, and
    // languageChange expects the log in exactly this order.
    for (const char* name : {"tool menu", "map", "G-sensor", "event search", "external", "recording list"})
        calls.receivers.push_back(std::make_unique<Receiver>(QLatin1String(name), calls.log));
    // Makes a fresh list of handles on each call, in receiver order.
    host.reloadTextReceivers = [&calls] {
        std::vector<platform::HWND> handles;
        for (const auto& r : calls.receivers)
            handles.push_back(r->Handle());
        return handles;
    };
    // A fixed layout. layoutButton reads its app rectangle 10,20,810,620 back from the stored
    // default and expects the map flag stored as 1. No G-sensor flag is set here, and 0 is
    // expected for it.
    host.currentLayout = [] {
        CInfoSetting::WindowLayout layout;
        layout.app = RECT{10, 20, 810, 620};
        layout.mapVisible = true;
        layout.map = RECT{820, 20, 1220, 420};
        return layout;
    };
    return host;
}

QComboBox* ListOf(const V& d, int id)
{
    return d.List(id);
}

// setCurrentIndex alone does not emit activated, which Qt sends only for user picks. Emitting it
// by hand runs the dialog's handlers as a real choice would.
void Choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void Click(const V& d, int id)
{
    // qobject_cast yields null if the id names anything other than a push button.
    QTest::mouseClick(qobject_cast<QPushButton*>(d.Control(id)), Qt::LeftButton);
}

QString ShotPath(const QString& name)
{
    // Screenshots go to the test artifacts folder.
    return QDir(testenv::ArtifactsFolder()).filePath(name);
}

// The cell centre of the grid in the dialog.
QPoint CellCentre(const CQVPrivateRgn* grid, int row, int column)
{
    // PrivacyCellRect is given the grid's actual size, so the point follows the grid's current
    // geometry.
    return PrivacyCellRect(grid->size(), row, column).center();
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    // The global position is derived from the widget, so handlers that read either coordinate
    // agree.
    QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    // Sent at once with explicit button and held-button state. This lets a drag be built as press,
    // moves and release, with the button reported as held on each move.
    QApplication::sendEvent(w, &event);
}

} // namespace

// QTest runs each private slot in declaration order; a slot ending in _data feeds rows to the slot
// of the same name.
class ViewerDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void fill_data();
    void fill();
    void okStores_data();
    void okStores();
    void closeDataOnTimeSourceOrCalibration_data();
    void closeDataOnTimeSourceOrCalibration();
    void listLinesAreReadBeforeAnythingIsStored();
    void speedMaximum_data();
    void speedMaximum();
    void failedWriteIsShown();
    void languageChange();
    void languageListFollowsTheFiles();
    void layoutButton();
    void enterAndEscapeDoNothing();
    void passwordButton();
    void frameReachesTheWindows();
    void okShowsTheChangeAtOnceAndClosingEmptiesTheMapStrip();

    void privacySelectAllOk();
    void privacyUnselectAllCancel();
    void privacyReactivationKeepsEdits();
    void privacyCells_data();
    void privacyCells();
    void privacyDrag();

    void aboutVersionLines_data();
    void aboutVersionLines();
    void aboutTabs_data();
    void aboutTabs();
    void aboutTabSwitch();
    void aboutPassesOverSpecialFiles();

    void screenshots();
};

void ViewerDialogsTest::fill_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("deinterlace");
    QTest::addColumn<int>("graphMaxG");
    QTest::addColumn<int>("rpm");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("deinterlaceIndex");
    QTest::addColumn<QString>("gText");
    QTest::addColumn<QString>("rpmText");
    QTest::addColumn<QString>("gainText");
    QTest::addColumn<bool>("smartShown");

    // For vendor 11, a deinterlace of 99 selects the last item, index 4. graphMaxG 1 shows "+-1G",
    // and a gain of 35 shows "3.5X", the stored value in tenths.
    QTest::newRow("99 is the last item, vendor 11") << 11 << 99 << 1 << 3000 << 35 << 4 << "+-1G" << "3000" << "3.5X" << true;
    QTest::newRow("index, vendor 0") << 0 << 2 << 4 << 1000 << 10 << 2 << "+-4G" << "1000" << "1.0X" << false;
    // 7, 9, 3500 and 7 match no item, so each list opens at index -1 with empty text instead of
    // falling back to its first item.
    QTest::newRow("unmatched values select nothing, vendor 22")
        << 22 << 7 << 9 << 3500 << 7 << -1 << "" << "" << "" << false;
}

void ViewerDialogsTest::fill()
{
    QFETCH(int, vendor);
    QFETCH(int, deinterlace);
    QFETCH(int, graphMaxG);
    QFETCH(int, rpm);
    QFETCH(int, gain);
    Place place;
    CInfoSetting& s = *place.settings;
    s.vendorNumber = vendor;
    s.deinterlace = deinterlace;
    s.graphMaxG = graphMaxG;
    s.graphMaxRpm = rpm;
    s.audioGain = gain;
    // Language 1 must select the second file's entry, listed as Korean.
    s.language = 1;
    s.graphMaxSpeed = 140;
    Calls calls;
    Settings d(s, RecordingHost(calls, s));
    d.show();

    // QTEST compares against the named column of the current row, so each row checks its own
    // expectation.
    QTEST(ListOf(d, V::ID_DEINTERLACE)->currentIndex(), "deinterlaceIndex");
    QTEST(ListOf(d, V::ID_MAXG)->currentText(), "gText");
    QTEST(ListOf(d, V::ID_MAXRPM)->currentText(), "rpmText");
    QTEST(ListOf(d, V::ID_AUDIOGAIN)->currentText(), "gainText");
    QTEST(d.Control(V::ID_SMART)->isVisibleTo(&d), "smartShown");
    QCOMPARE(ListOf(d, V::ID_LANGUAGE)->currentText(), QStringLiteral("Korean"));
    QCOMPARE(qobject_cast<QLineEdit*>(d.Control(V::ID_MAXSPEED))->text(), QStringLiteral("140"));
    // Lists read by item data carry it.
    const std::pair<int, QList<int>> data[] = {
        {V::ID_LANGUAGE, {0, 1}},
        {V::ID_MAXRPM, {1000, 2000, 3000, 4000}},
        {V::ID_AUDIOGAIN, {40, 35, 30, 25, 20, 15, 10, 5}},
        {V::ID_DISPLAYTIME, {0, 1}},
        {V::ID_SMART, {0, 1}},
    };
    // Each list is walked item by item and its item data compared in order. The gain list runs
    // from 40 down to 5 in steps of 5, matching the text check above where 35 shows as 3.5X.
    for (const auto& [id, values] : data) {
        QList<int> got;
        for (int i = 0; i < ListOf(d, id)->count(); ++i)
            got << ListOf(d, id)->itemData(i).toInt();
        QCOMPARE(got, values);
    }
    // Both controls exist and the gain list is filled, but both stay hidden in the dialog.
    QVERIFY(!d.Control(V::ID_AUDIOGAIN)->isVisibleTo(&d));
    QVERIFY(!d.Control(V::ID_INTERLOCK)->isVisibleTo(&d));
}

// The choices are list indices. Deinterlace index 4 stores 99 while index 1 stores 1. G index 0
// stores 1 and index 3 stores 4. Gain index 1 stores 35 and index 7 stores 5, matching the gain
// item data 40 to 5.
void ViewerDialogsTest::okStores_data()
{
    QTest::addColumn<int>("deinterlaceChoice");
    QTest::addColumn<int>("gChoice");
    QTest::addColumn<int>("gainChoice");
    QTest::addColumn<int>("deinterlace");
    QTest::addColumn<int>("graphMaxG");
    QTest::addColumn<int>("gain");

    QTest::newRow("last item stores 99, +-4G stores 4") << 4 << 3 << 1 << 99 << 4 << 35;
    QTest::newRow("an index stores itself") << 1 << 0 << 7 << 1 << 1 << 5;
    // -1 means Choose is not called, so the unmatched values set in okStores must survive OK.
    QTest::newRow("no choice keeps unmatched values") << -1 << -1 << -1 << 7 << 9 << 7;
}

void ViewerDialogsTest::okStores()
{
    QFETCH(int, deinterlaceChoice);
    QFETCH(int, gChoice);
    QFETCH(int, gainChoice);
    Place place;
    CInfoSetting& s = *place.settings;
    // Values no list holds, kept when nothing is chosen instead.
    s.deinterlace = 7;
    s.graphMaxG = 9;
    s.audioGain = 7;
    s.graphMaxRpm = 3500;
    s.useMile = 5;
    Calls calls;
    Settings d(s, RecordingHost(calls, s));
    d.show();
    if (deinterlaceChoice >= 0)
        Choose(ListOf(d, V::ID_DEINTERLACE), deinterlaceChoice);
    if (gChoice >= 0)
        Choose(ListOf(d, V::ID_MAXG), gChoice);
    if (gainChoice >= 0)
        Choose(ListOf(d, V::ID_AUDIOGAIN), gainChoice);
    // Choosing layout 1 checks that the layout choice is stored together with the rest at OK.
    Choose(ListOf(d, V::ID_LAYOUT), 1);
    Click(d, V::ID_OK);

    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(d.messages.isEmpty());
    QTEST(s.deinterlace, "deinterlace");
    QTEST(s.graphMaxG, "graphMaxG");
    QTEST(s.audioGain, "gain");
    // Rpm and unit are never touched in the dialog, so OK must write back exactly the values it
    // opened with, even 3500, which no rpm item holds.
    QCOMPARE(s.graphMaxRpm, 3500);
    QCOMPARE(s.useMile, 5);
    QCOMPARE(s.layoutType, 1);
    // Each value is checked both in memory and in the user settings file.
    QTEST(place.Key("DEINTERLACE").toInt(), "deinterlace");
    QTEST(place.Key("GRAPHMAXG").toInt(), "graphMaxG");
    QTEST(place.Key("AUDIOGAIN").toInt(), "gain");
    QCOMPARE(place.Key("GRAPHMAXRPM"), QStringLiteral("3500"));
    QCOMPARE(place.Key("USEMILE"), QStringLiteral("5"));
    QFETCH(int, gain);
    // The host gets the gain as a factor: a stored 35 arrives as 3.5f. QCOMPARE on floats uses a
    // fuzzy comparison.
    QCOMPARE(calls.gain, float(gain) * 0.1f);
    QCOMPARE(calls.defaultFrame, std::optional<bool>(true));
    QVERIFY(calls.log.contains(QStringLiteral("repaint G-sensor")));
}

// Only a change of time source or calibration closes the open data. Both changing rows log 0 and 0
// because closeData runs before the new values are stored.
void ViewerDialogsTest::closeDataOnTimeSourceOrCalibration_data()
{
    QTest::addColumn<int>("displayChoice");
    QTest::addColumn<int>("smartChoice");
    QTest::addColumn<QStringList>("closes");

    QTest::newRow("no change keeps the recording") << 0 << 0 << QStringList();
    QTest::newRow("time source") << 1 << 0
                                 << QStringList{QStringLiteral("close data with time source 0 calibration 0")};
    QTest::newRow("calibration") << 0 << 1
                                 << QStringList{QStringLiteral("close data with time source 0 calibration 0")};
}

void ViewerDialogsTest::closeDataOnTimeSourceOrCalibration()
{
    QFETCH(int, displayChoice);
    QFETCH(int, smartChoice);
    Place place;
    CInfoSetting& s = *place.settings;
    // Vendor 11 is the case in which fill shows the calibration list.
    s.vendorNumber = 11;
    s.displayTime = 0;
    s.smartCalibration = 0;
    Calls calls;
    Settings d(s, RecordingHost(calls, s));
    d.show();
    Choose(ListOf(d, V::ID_DISPLAYTIME), displayChoice);
    Choose(ListOf(d, V::ID_SMART), smartChoice);
    Click(d, V::ID_OK);
    // The repaint line is logged on every OK, so it is dropped and only closeData lines are
    // compared.
    calls.log.removeAll(QStringLiteral("repaint G-sensor"));
    QTEST(calls.log, "closes");
    QCOMPARE(s.displayTime, displayChoice);
    QCOMPARE(s.smartCalibration, smartChoice);
    QCOMPARE(place.Key("DISPLAYTIME").toInt(), displayChoice);
}

// The lists' lines under the choices are read before OK stores anything; a reading cancelled
// (or whose recordings went away) leaves every setting, the recording and the dialog as they were.
void ViewerDialogsTest::listLinesAreReadBeforeAnythingIsStored()
{
    // Runs once with the reader failing and once with it succeeding, each time with its own
    // settings, dialog and log.
    for (const bool read : {false, true}) {
        Place place;
        CInfoSetting& s = *place.settings;
        s.displayTime = 0;
        s.dateFormat = 0;
        s.timeFormat = 0;
        Calls calls;
        V::Host host = RecordingHost(calls, s);
        QList<std::pair<int, int>> asked;
        // Replaces the recording host's reader. It receives the newly chosen display time and date
        // format, not the stored ones, and its result decides whether OK goes on.
        host.readListLines = [&](int displayTime, int dateFormat) {
            asked.append({displayTime, dateFormat});
            calls.log << QStringLiteral("read list lines");
            return read;
        };
        Settings d(s, std::move(host));
        d.show();
        Choose(ListOf(d, V::ID_DISPLAYTIME), 1);
        Choose(ListOf(d, V::ID_DATE), 2);
        Choose(ListOf(d, V::ID_TIME), 1);
        Click(d, V::ID_OK);
        // Exactly one reading per OK, given the pending choices 1 and 2.
        QCOMPARE(asked, (QList<std::pair<int, int>>{{1, 2}}));
        calls.log.removeAll(QStringLiteral("repaint G-sensor"));
        if (read) {
            // The reading comes before closeData, and closeData still logs time source 0, so both
            // ran before the store.
            QCOMPARE(calls.log, (QStringList{"read list lines", "close data with time source 0 calibration 0"}));
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(s.displayTime, 1);
            QCOMPARE(place.Key("DISPLAYTIME").toInt(), 1);
        } else {
            // A failed reading stops OK before closeData and before any write, and the dialog
            // stays open.
            QCOMPARE(calls.log, QStringList{"read list lines"});
            QVERIFY(d.isVisible());
            QCOMPARE(s.displayTime, 0);
            QCOMPARE(s.dateFormat, 0);
            QCOMPARE(s.timeFormat, 0);
            QVERIFY(place.Key("DISPLAYTIME").isEmpty());
        }
    }
}

// An empty entry or zero is refused with a message; any other entry is stored as it ends up after
// the edit's own filtering.
void ViewerDialogsTest::speedMaximum_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");  // 0: refused

    QTest::newRow("a number") << "120" << 120;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("zero") << "0" << 0;
    // The edit refuses the letter as it is typed, so 1a5 arrives as 15.
    QTest::newRow("letters are not typed") << "1a5" << 15;
    // Typing past the edit's bound stops at 1000000000, and that value is stored.
    QTest::newRow("very long stops at the bound") << "99999999999999999999" << 1000000000;
}

void ViewerDialogsTest::speedMaximum()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    Place place;
    CInfoSetting& s = *place.settings;
    s.graphMaxSpeed = 100;
    s.useMile = 0;
    Calls calls;
    Settings d(s, RecordingHost(calls, s));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* edit = qobject_cast<QLineEdit*>(d.Control(V::ID_MAXSPEED));
    edit->clear();
    QTest::keyClicks(edit, typed);
    // The unit is changed so that the refused cases can show it was not stored either.
    Choose(ListOf(d, V::ID_UNIT), 1);
    Click(d, V::ID_OK);
    // A refusal leaves the dialog open with the focus back on the edit, and writes nothing, not
    // even the unit chosen alongside.
    if (stored == 0) {
        QCOMPARE(d.messages, QStringList{QStringLiteral("Enter a number greater than 0.")});
        QVERIFY(d.isVisible());
        QCOMPARE(d.focusWidget(), edit);
        // Nothing was stored.
        QCOMPARE(s.graphMaxSpeed, 100);
        QCOMPARE(s.useMile, 0);
        QVERIFY(place.Key("USEMILE").isEmpty());
        return;
    }
    QVERIFY(!d.isVisible());
    QCOMPARE(s.graphMaxSpeed, stored);
    QCOMPARE(place.Key("GRAPHMAXSPEED").toInt(), stored);
}

void ViewerDialogsTest::failedWriteIsShown()
{
    Place place;
    CInfoSetting& s = *place.settings;
    // A folder where the settings file should be: no write can replace it.
    QVERIFY(QDir().mkpath(s.userFile));
    Calls calls;
    Settings d(s, RecordingHost(calls, s));
    d.show();
    Choose(ListOf(d, V::ID_TIME), 1);
    Click(d, V::ID_OK);
    // The failure is reported with the file path, yet the dialog still closes as accepted and
    // keeps the new time format in memory.
    QCOMPARE(d.messages, QStringList{QStringLiteral("The settings could not be saved to %1.").arg(s.userFile)});
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(s.timeFormat, 1);
    // The directory is still there after the failed write.
    QVERIFY(QFileInfo(s.userFile).isDir());
}

void ViewerDialogsTest::languageChange()
{
    Place place;
    CInfoSetting& s = *place.settings;
    s.displayTime = 1;
    s.dateFormat = 0;
    Calls calls;
    Settings d(s, RecordingHost(calls, s));
    d.show();
    QCOMPARE(qobject_cast<QLabel*>(d.Control(V::ID_LANGUAGE_LABEL))->text(), QStringLiteral("Language"));

    // The active language does nothing.
    Choose(ListOf(d, V::ID_LANGUAGE), 0);
    // Choosing the language already in effect neither notifies the windows nor writes the key.
    QVERIFY(calls.log.isEmpty());
    QVERIFY(place.Key("LANGUAGE").isEmpty());

    // Another one relabels the dialog at once and reaches the windows in order.
    Choose(ListOf(d, V::ID_DEINTERLACE), 2);
    Choose(ListOf(d, V::ID_LANGUAGE), 1);
    // The six receivers hear of the change as soon as it is chosen, before OK, in the order the
    // host lists them.
    QCOMPARE(calls.log, (QStringList{"tool menu", "map", "G-sensor", "event search", "external", "recording list"}));
    QCOMPARE(qobject_cast<QLabel*>(d.Control(V::ID_LANGUAGE_LABEL))->text(), QStringLiteral("2:LANGUAGE"));
    QCOMPARE(qobject_cast<QPushButton*>(d.Control(V::ID_OK))->text(), QStringLiteral("2:OK"));
    QCOMPARE(qobject_cast<QPushButton*>(d.Control(V::ID_PASSWORD))->text(), QStringLiteral("2:SETPASSWORD"));
    // The lists are refilled with the new texts. The date list keeps its current item, and the
    // display time list keeps its selected data 1 under the new label.
    QCOMPARE(ListOf(d, V::ID_DATE)->currentText(), QStringLiteral("2:YYYY/MM/DD"));
    QCOMPARE(ListOf(d, V::ID_DEINTERLACE)->currentIndex(), 2);
    QComboBox* times = ListOf(d, V::ID_DISPLAYTIME);
    QCOMPARE(times->count(), 2);
    QCOMPARE(times->itemText(0), QStringLiteral("2:FROMCAM"));
    QCOMPARE(times->currentText(), QStringLiteral("2:FROMPC"));
    QCOMPARE(times->currentData().toInt(), 1);

    // Cancel keeps the language.
    Click(d, V::ID_CANCEL);
    // The language was written and the active file switched when it was chosen, so Cancel leaves
    // both. The pending deinterlace choice is dropped and never written.
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(s.language, 1);
    QCOMPARE(place.Key("LANGUAGE"), QStringLiteral("1"));
    QVERIFY(ActiveLanguageFile().endsWith(QStringLiteral("roadlenslang_kr.ini")));
    QVERIFY(place.Key("DEINTERLACE").isEmpty());
}

// Korean is offered only while its file is in the program folder; a stored choice whose file is
// gone shows English, the language in effect.
void ViewerDialogsTest::languageListFollowsTheFiles()
{
    Place place;
    CInfoSetting& s = *place.settings;
    s.language = 1;
    // Path of the second language file, which Place wrote into the program folder.
    const QString korean = QDir(s.programFolder).filePath(QStringLiteral("roadlenslang_kr.ini"));
    // Collects each item's data in order, so the list is compared by language index rather than by
    // text.
    const auto items = [](QComboBox* list) {
        QList<int> data;
        for (int i = 0; i < list->count(); ++i)
            data << list->itemData(i).toInt();
        return data;
    };
    {
        Calls calls;
        Settings d(s, RecordingHost(calls, s));
        d.show();
        QCOMPARE(items(ListOf(d, V::ID_LANGUAGE)), (QList<int>{0, 1}));
        QCOMPARE(ListOf(d, V::ID_LANGUAGE)->currentData().toInt(), 1);
    }
    // With the file removed, a fresh dialog lists only index 0 even though s.language still holds
    // 1.
    QVERIFY(QFile::remove(korean));
    {
        Calls calls;
        Settings d(s, RecordingHost(calls, s));
        d.show();
        QCOMPARE(items(ListOf(d, V::ID_LANGUAGE)), QList<int>{0});
        QCOMPARE(ListOf(d, V::ID_LANGUAGE)->currentIndex(), 0);
        QCOMPARE(ListOf(d, V::ID_LANGUAGE)->currentText(), QStringLiteral("English"));
    }
}

void ViewerDialogsTest::layoutButton()
{
    Place place;
    CInfoSetting& s = *place.settings;
    s.layoutType = 0;
    Calls calls;
    Settings d(s, RecordingHost(calls, s));
    d.show();
    // The save button is disabled while layout 0 is chosen and follows the choice both ways.
    QWidget* save = d.Control(V::ID_SAVELAYOUT);
    QVERIFY(!save->isEnabled());
    Choose(ListOf(d, V::ID_LAYOUT), 1);
    QVERIFY(save->isEnabled());
    // Writes the host's current layout as the default right away.
    Click(d, V::ID_SAVELAYOUT);
    // Saved at once, before and without OK.
    QCOMPARE(place.Key("DEFAULTMAPVISIBLE"), QStringLiteral("1"));
    QCOMPARE(place.Key("DEFAULTGSENSORVISIBLE"), QStringLiteral("0"));
    QVERIFY(!place.Key("DEFAULTAPPRECT").isEmpty());
    // Reading the default back through the settings returns the host's app rectangle.
    QCOMPARE(s.LoadDefaultLayout().app, (RECT{10, 20, 810, 620}));
    // The layout choice itself waits for OK; the save button does not write it.
    QVERIFY(place.Key("LAYOUTTYPE").isEmpty());
    Choose(ListOf(d, V::ID_LAYOUT), 0);
    QVERIFY(!save->isEnabled());
}

void ViewerDialogsTest::enterAndEscapeDoNothing()
{
    Place place;
    Calls calls;
    Settings d(*place.settings, RecordingHost(calls, *place.settings));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Four focus targets: the dialog, the OK button, the speed edit and the date list. After each
    // of Return, Enter and Escape, the dialog must still be open.
    for (QWidget* focus : {static_cast<QWidget*>(&d), d.Control(V::ID_OK), d.Control(V::ID_MAXSPEED),
                           static_cast<QWidget*>(ListOf(d, V::ID_DATE))}) {
        focus->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(focus, key);
        QVERIFY(d.isVisible());
    }
    // No key was written, so none of the keystrokes counted as OK.
    QVERIFY(place.Key("DATEFORMAT").isEmpty());
}

void ViewerDialogsTest::passwordButton()
{
    Place place;
    CInfoSetting& s = *place.settings;
    Calls calls;
    Settings d(s, RecordingHost(calls, s));
    d.show();
    QCOMPARE(qobject_cast<QPushButton*>(d.Control(V::ID_PASSWORD))->text(), QStringLiteral("Set password"));
    // Set by the timer callback. If no password dialog appears, or another kind of dialog is
    // active, it stays false and the check after Click fails.
    bool seen = false;
    // Click blocks inside the password dialog's modal loop. A zero timer fires inside that loop,
    // when the new dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* set = qobject_cast<CDlgSetPassword*>(QApplication::activeModalWidget());
        QVERIFY(set);
        seen = true;
        // No password is stored yet, so the old-password field is hidden and only the new and
        // confirm fields are filled.
        QVERIFY(!set->OldField()->isVisibleTo(set));
        QTest::keyClicks(set->NewField(), QStringLiteral("2468"));
        QTest::keyClicks(set->ConfirmField(), QStringLiteral("2468"));
        QTest::mouseClick(set->OkButton(), Qt::LeftButton);
    });
    Click(d, V::ID_PASSWORD);
    QVERIFY(seen);
    // The typed number becomes the viewer password, and the button caption changes from Set to
    // Change.
    QVERIFY(s.CheckViewerPassword(2468));
    QCOMPARE(qobject_cast<QPushButton*>(d.Control(V::ID_PASSWORD))->text(), QStringLiteral("Change password"));
}

// The frame's language-change receivers are its own windows, in order; the event search
// window's place stays empty until it has a window.
void ViewerDialogsTest::frameReachesTheWindows()
{
    // Starts a full frame through the shell fixture, unlike the tests above, which build their
    // dialogs alone.
    Shell shell;
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    // Builds the real host from the frame's parts, so what it reaches can be compared with the
    // frame's own windows.
    const V::Host host = ViewerSettingHost({*frame, shell.App(), frame->Media(), frame->Commands().Dialogs(),
                                            frame->Playback(), frame->SideWindows(), frame->ListWindows(),
                                            *frame->ToolMenu(), frame->Analysis()});
    // A missing window counts as handle 0, so an absent window still keeps its place in the list.
    const auto handle = [](const platform::CMessageWindow* w) { return w ? w->Handle() : platform::HWND(0); };
    const auto& eventSearch = frame->Commands().Dialogs().eventSearchWindow;
    const std::vector<platform::HWND> expected{
        handle(frame->ToolMenu()),      handle(frame->MapWindow()),
        handle(frame->GsensorWindow()), eventSearch ? eventSearch() : 0,
        handle(frame->ExternalWindow()), handle(frame->RecordingListPanel()),
    };
    QCOMPARE(host.reloadTextReceivers(), expected);
    // The tool menu and the recording list exist right after start, so their handles must be real.
    QVERIFY(expected[0] != 0 && expected[5] != 0);
    QVERIFY(frame->Commands().Dialogs().viewerSetting && frame->Commands().Dialogs().privacy
            && frame->Commands().Dialogs().about);

    // The gain reaches the frame's sound decoder.
    host.setAudioGain(2.5f);
    // The gain set through the host is read back from the frame's playback decoder.
    QCOMPARE(frame->Playback().G711().GetGain(), 2.5f);

    // Each command runs its dialog over the frame; Cancel (or OK for the About box) ends it.
    const struct {
        const char* dialog;
        std::function<void()> command;
    } commands[] = {
        {"CDlgViewerSetting", [frame] { frame->Commands().OnViewerSetting(); }},
        {"CDlgSetPrivacy", [frame] { frame->Commands().OnCommand(CCommandHandler::ID_PRIVACYSET); }},
        {"CAboutDlg", [frame] { frame->Commands().OnAbout(); }},
    };
    for (const auto& c : commands) {
        QString seen;
        // Runs inside the modal loop each command starts. It records the dialog's object name,
        // checks that the dialog sits over the frame, and rejects it so the command returns.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            seen = modal->objectName();
            QCOMPARE(modal->parentWidget(), static_cast<QWidget*>(frame));
            qobject_cast<QDialog*>(modal)->reject();
        });
        c.command();
        // Each dialog's object name equals the class name listed for its command.
        QCOMPARE(seen, QLatin1String(c.dialog));
    }
    frame->close();
}

void ViewerDialogsTest::okShowsTheChangeAtOnceAndClosingEmptiesTheMapStrip()
{
    testenv::ScratchDir dir;
    // A small generated card: one flat recording of 20 seconds at 352x240, 5 frames per second, a
    // key frame every 5 frames, with no events and no audio.
    cardgen::Scenario sc;
    sc.width = 352;
    sc.height = 240;
    sc.fps = 5;
    sc.gop = 5;
    sc.durationSeconds = 20;
    sc.eventCount = 0;
    sc.audio = false;
    sc.layout = cardgen::Layout::Flat;
    cardgen::CardManifest manifest;
    QString why;
    QVERIFY2(cardgen::GenerateCard(sc, dir.File("card"), &why, &manifest), qPrintable(why));
    Shell shell;
    // Both side windows are marked visible before start, so the map and G-sensor windows open with
    // the recording.
    shell.SetKey("MAPVISIBLE", 1);
    shell.SetKey("GSENSORVISIBLE", 1);
    QVERIFY(shell.Start({manifest.recordings.front().dataPath}));
    QVERIFY(shell.WaitForSideWindows());
    CMainFrame* frame = shell.Frame();
    CInfoSetting& s = shell.App().settings;
    // Starting values that the test changes, so each change can be seen.
    QCOMPARE(s.useMile, 0);
    QCOMPARE(s.graphMaxG, 1);
    QVERIFY(frame->GsensorWindow()->isVisible());
    // Records graphMaxG at each paint of the G-sensor graph, so the new range can be seen being
    // painted.
    PaintedValues graph(frame->GsensorWindow()->Graph(), s, &CInfoSetting::graphMaxG);
    // The analysis window open beside: its day graph paints again.
    CDlgManual* analysis = frame->Analysis().Manual();
    analysis->show();
    QVERIFY(QTest::qWaitForWindowExposed(analysis));
    PaintedValues dayGraph(&analysis->Panel()->Graph()->Speed(), s, &CInfoSetting::useMile);
    CPaneVideo* pane = frame->PanePanel()->Pane(0);
    // Waits for a first picture and its render, so the later comparison has a real image to differ
    // from.
    QTRY_VERIFY(pane->HasPicture());
    QVERIFY(pane->WaitRendered(5000));
    const QImage before = pane->RenderedSurface();
    CQVListBox* files = frame->RecordingListPanel()->ListBox(IRecordingLists::LIST_FILES);
    QCOMPARE(files->count(), 1);
    // The file's line as first shown, to compare with after the date form changes.
    const QString listed = files->item(0)->text();

    // Stopped: miles, another date form and the G range reach the shown picture, the list and
    // the G-sensor graph at OK.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<V*>(QApplication::activeModalWidget());
        QVERIFY(d);
        Choose(ListOf(*d, V::ID_UNIT), 1);
        Choose(ListOf(*d, V::ID_MAXG), 1);
        // Moves the date form to the next item, wrapping to 0 from the last, so the choice always
        // differs from the current one.
        Choose(ListOf(*d, V::ID_DATE), (ListOf(*d, V::ID_DATE)->currentIndex() + 1) % ListOf(*d, V::ID_DATE)->count());
        Click(*d, V::ID_OK);
    });
    // Opens the viewer settings over the frame; the timer callback above makes the choices and
    // presses OK inside its modal loop.
    frame->Commands().OnViewerSetting();
    QCOMPARE(s.useMile, 1);
    // G list index 1 stores 2, the value the graph watcher then waits for.
    QCOMPARE(s.graphMaxG, 2);
    QTRY_VERIFY(graph.values.contains(2));
    QTRY_VERIFY(dayGraph.values.contains(1));
    analysis->hide();
    QVERIFY(pane->WaitRendered(5000));
    // Both the shown picture and the list text change after OK returns.
    QVERIFY(pane->RenderedSurface() != before);
    QVERIFY(files->item(0)->text() != listed);

    // The map strip follows the picture; closing the data empties it.
    CDlgInfo* map = frame->MapWindow();
    QVERIFY(map->isVisible());
    // The strip receives a record with nonzero seconds once the picture plays.
    QTRY_VERIFY(map->Strip()->Record().header.seconds != 0);
    frame->OnCloseData();
    // Closing the data resets the strip's record at once.
    QCOMPARE(map->Strip()->Record().header.seconds, quint32(0));
    // Nothing loaded: the strip shows no text (no 1970 date).
    const QImage strip = map->Strip()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Every pixel from the second row down must be the plain background colour.
    for (int y = 1; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            QVERIFY2(strip.pixelColor(x, y) == QColor(100, 100, 110), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    frame->close();
}

namespace {

// The settings' mask table: every byte its own value, and stored in the file.
void PatternedMosaic(CInfoSetting& s)
{
    // Byte i gets (i*7+3) mod 256; for example, byte 0 is 3 and byte 40 is 27. Neighbouring bytes
    // differ by 7, so a shifted or misplaced byte shows.
    for (size_t i = 0; i < s.mosaic.size(); ++i)
        s.mosaic[i] = uint8_t(i * 7 + 3);
    // Saved so that the file holds the same pattern the dialog starts from.
    QVERIFY(s.SaveMosaic());
}

std::array<uint8_t, 1024> MosaicInFile(const CInfoSetting& s)
{
    std::array<uint8_t, 1024> bytes{};
    // Reads the whole 1024-byte table from the MOSAIC key into a buffer that starts zeroed.
    platform::GetPrivateProfileStruct(QStringLiteral("GUI"), QStringLiteral("MOSAIC"), bytes.data(), bytes.size(),
                                      s.userFile);
    return bytes;
}

// Bold 14-pixel font given to each privacy dialog.
QFont LegendFont()
{
    QFont f;
    f.setPixelSize(14);
    f.setBold(true);
    return f;
}

} // namespace

void ViewerDialogsTest::privacySelectAllOk()
{
    Place place;
    CInfoSetting& s = *place.settings;
    PatternedMosaic(s);
    const auto before = s.mosaic;
    CDlgSetPrivacy d(s, nullptr, LegendFont());
    d.show();
    QTest::mouseClick(d.SelectAllButton(), Qt::LeftButton);
    QVERIFY(s.mosaic == before);  // nothing before OK
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    const auto file = MosaicInFile(s);
    for (size_t i = 0; i < file.size(); ++i) {
        // The grid covers 32 rows of 4 bytes. Select All therefore sets bytes 0 to 127 and leaves
        // bytes 128 to 1023 with their pattern, in memory and in the file alike.
        const uint8_t expected = i < 128 ? 0xFF : before[i];
        QCOMPARE(file[i], expected);
        QCOMPARE(s.mosaic[i], expected);
    }
}

void ViewerDialogsTest::privacyUnselectAllCancel()
{
    Place place;
    CInfoSetting& s = *place.settings;
    PatternedMosaic(s);
    const auto before = s.mosaic;
    const QByteArray fileBefore = testenv::ReadAll(s.userFile);
    CDlgSetPrivacy d(s, nullptr, LegendFont());
    d.show();
    QTest::mouseClick(d.UnselectAllButton(), Qt::LeftButton);
    // Row 5 held the nonzero pattern bytes 20 to 23 before, so a zero word shows Unselect All
    // cleared it in the dialog's copy.
    QCOMPARE(d.Edited().RowWord(5), 0u);
    QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(s.mosaic == before);
    // Cancel leaves the file byte for byte as it was.
    QCOMPARE(testenv::ReadAll(s.userFile), fileBefore);
}

void ViewerDialogsTest::privacyReactivationKeepsEdits()
{
    Place place;
    CInfoSetting& s = *place.settings;
    CDlgSetPrivacy d(s, nullptr, LegendFont());
    d.show();
    QTest::mouseClick(d.SelectAllButton(), Qt::LeftButton);
    // Shown again (as after another window had the focus): captions again, edits kept.
    d.setWindowTitle(QString());
    d.hide();
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("Privacy regions"));
    // All 32 rows stay fully set, so showing the dialog again does not reload the settings into
    // the grid.
    for (int row = 0; row < 32; ++row)
        QCOMPARE(d.Edited().RowWord(row), 0xFFFFFFFFu);
}

void ViewerDialogsTest::privacyCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("top left is bit 0 of word 0") << 0 << 0;
    QTest::newRow("bottom right is bit 31 of word 31") << 31 << 31;
    QTest::newRow("row 4, column 17") << 4 << 17;
}

void ViewerDialogsTest::privacyCells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    Place place;
    CInfoSetting& s = *place.settings;
    CDlgSetPrivacy d(s, nullptr, LegendFont());
    d.show();
    CQVPrivateRgn* grid = d.Grid();
    // The grid fills a 704 by 480 area at the dialog's origin, and the cell centres are computed
    // for that size.
    QCOMPARE(grid->geometry(), QRect(0, 0, 704, 480));
    // A single click sets just the clicked cell: only its row's word has a bit set, and only its
    // column's bit.
    QTest::mouseClick(grid, Qt::LeftButton, {}, CellCentre(grid, row, column));
    for (int r = 0; r < 32; ++r)
        QCOMPARE(d.Edited().RowWord(r), r == row ? (1u << column) : 0u);
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    // Row r is stored in bytes 4r to 4r+3, low byte first. For row 4, column 17, bit 17 lands in
    // byte 18 as 0x02, while bytes 16, 17 and 19 stay 0.
    const uint32_t word = uint32_t(s.mosaic[row * 4]) | uint32_t(s.mosaic[row * 4 + 1]) << 8
                          | uint32_t(s.mosaic[row * 4 + 2]) << 16 | uint32_t(s.mosaic[row * 4 + 3]) << 24;
    QCOMPARE(word, 1u << column);
}

void ViewerDialogsTest::privacyDrag()
{
    Place place;
    CDlgSetPrivacy d(*place.settings, nullptr, LegendFont());
    d.show();
    CQVPrivateRgn* grid = d.Grid();
    // Left drag along row 3 from column 2 to 6 marks what it passes and where it ends.
    Mouse(grid, QEvent::MouseButtonPress, CellCentre(grid, 3, 2), Qt::LeftButton, Qt::LeftButton);
    for (int c = 3; c <= 6; ++c)
        Mouse(grid, QEvent::MouseMove, CellCentre(grid, 3, c), Qt::NoButton, Qt::LeftButton);
    Mouse(grid, QEvent::MouseButtonRelease, CellCentre(grid, 3, 6), Qt::LeftButton, Qt::NoButton);
    // 0b1111000 is 120: bits 3 to 6 are set, and bit 2 under the press stays clear.
    QCOMPARE(d.Edited().RowWord(3), 0b1111000u);
    // A right drag clears again what it passes over (not where it was pressed).
    Mouse(grid, QEvent::MouseButtonPress, CellCentre(grid, 3, 3), Qt::RightButton, Qt::RightButton);
    Mouse(grid, QEvent::MouseMove, CellCentre(grid, 3, 4), Qt::NoButton, Qt::RightButton);
    Mouse(grid, QEvent::MouseMove, CellCentre(grid, 3, 5), Qt::NoButton, Qt::RightButton);
    Mouse(grid, QEvent::MouseButtonRelease, CellCentre(grid, 3, 5), Qt::RightButton, Qt::NoButton);
    // Bits 4 and 5 are cleared, leaving bits 3 and 6, so 0b1001000 is 72. Bit 3, under the right
    // press, keeps its mark.
    QCOMPARE(d.Edited().RowWord(3), 0b1001000u);
}

void ViewerDialogsTest::aboutVersionLines_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("recorder");
    QTest::addColumn<bool>("edition");

    // The expected program version line ends with the version the build defines.
    const QString version = QStringLiteral(RL_EXPECTED_VERSION);
    QTest::newRow("vendor 0") << 0 << "Program version : " + version << "Recorder Version : V2.31.07" << true;
    QTest::newRow("vendor 11") << 11 << "Roadlens Version : " + version << "MV8 Firmware Version : V2.31.07" << true;
    QTest::newRow("vendor 22") << 22 << "Program version : " + version << "Recorder Version : V2.31.07" << true;
    // Vendor 11 uses its own version captions. Vendors 0 and 22 show an edition line, and vendor 5
    // shows none.
    QTest::newRow("another vendor") << 5 << "Program version : " + version << "Recorder Version : V2.31.07" << false;
}

void ViewerDialogsTest::aboutVersionLines()
{
    QFETCH(int, vendor);
    // The program version has four dot-separated parts.
    QCOMPARE(CAboutDlg::ProgramVersion().split(QLatin1Char('.')).size(), 4);
    CAboutDlg d(QString(), vendor);
    d.SetRecorderVersion(QStringLiteral("V2.31.07"));
    d.show();
    QTEST(d.Label(CAboutDlg::ID_PROGRAMVERSION)->text(), "program");
    QTEST(d.Label(CAboutDlg::ID_RECORDERVERSION)->text(), "recorder");
    QTEST(!d.Label(CAboutDlg::ID_EDITION)->text().isEmpty(), "edition");
    QCOMPARE(d.windowTitle(), QStringLiteral("About Roadlens"));
    QCOMPARE(d.Notices()->count(), 12);
    QVERIFY(d.Notices()->item(7)->text().contains(QStringLiteral("FFmpeg")));
}

void ViewerDialogsTest::aboutTabs_data()
{
    QTest::addColumn<bool>("root");
    QTest::addColumn<QByteArray>("drid");
    QTest::addColumn<QString>("imei");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("recorderLine");

    const QByteArray id = "RQ5500-000123";
    // Without a card root, nothing is read: two tabs and no recorder line.
    QTest::newRow("nothing loaded") << false << QByteArray() << QString() << 2 << QString();
    QTest::newRow("card without identity") << true << QByteArray() << QString() << 2 << QString();
    QTest::newRow("drid.ini without dmi.ini") << true << id << QString() << 2 << "DR ID : RQ5500-000123";
    // A third tab appears only when both identity files are present.
    QTest::newRow("both") << true << id << "356938035643809" << 3 << "DR ID : RQ5500-000123";
    QTest::newRow("a long drid.ini shows its first 255 bytes")
        << true << QByteArray(300, 'x') << "356938035643809" << 3 << "DR ID : " + QString(255, QLatin1Char('x'));
}

void ViewerDialogsTest::aboutTabs()
{
    QFETCH(bool, root);
    QFETCH(QByteArray, drid);
    QFETCH(QString, imei);
    testenv::ScratchDir card;
    QString error;
    // The identity is written in every row. In the first row the dialog gets an empty root, so
    // what it shows cannot come from the card.
    QVERIFY2(cardgen::WriteDeviceIdentity(card.Path(), drid, imei, &error), qPrintable(error));
    CAboutDlg d(root ? card.Path() : QString(), 0);
    d.show();
    QTEST(d.Tabs()->count(), "tabs");
    // The dialog always opens on the first tab.
    QCOMPARE(d.Tabs()->currentIndex(), 0);
    QTEST(d.Label(CAboutDlg::ID_RECORDERID)->text(), "recorderLine");
    if (d.Tabs()->count() == 3) {
        QCOMPARE(d.Label(CAboutDlg::ID_MODEMID)->text(), QStringLiteral("IMEI : ") + imei);
        // The modem line is filled in but hidden until the third tab is current, and the program
        // version is hidden then.
        QVERIFY(!d.Label(CAboutDlg::ID_MODEMID)->isVisible());
        d.Tabs()->setCurrentIndex(2);
        QVERIFY(d.Label(CAboutDlg::ID_MODEMID)->isVisible());
        QVERIFY(!d.Label(CAboutDlg::ID_PROGRAMVERSION)->isVisible());
    }
}

// Identity files that are links to a pipe or a device are not read: the dialog opens at once
// and shows what it has.
void ViewerDialogsTest::aboutPassesOverSpecialFiles()
{
    // Each case swaps one identity file for a link to a named pipe in the card or to a device,
    // while the other file stays as written.
    const struct {
        const char* file;
        const char* target;
        int tabs;
        QString recorderLine;
    } cases[] = {
        {"drid.ini", "fifo", 2, QString()},
        {"drid.ini", "/dev/zero", 2, QString()},
        {"dmi.ini", "fifo", 2, QStringLiteral("DR ID : RQ5500-000123")},
        {"dmi.ini", "/dev/urandom", 2, QStringLiteral("DR ID : RQ5500-000123")},
    };
    for (const auto& c : cases) {
        testenv::ScratchDir card;
        QString error;
        QVERIFY2(cardgen::WriteDeviceIdentity(card.Path(), "RQ5500-000123", QStringLiteral("356938035643809"), &error),
                 qPrintable(error));
        // The pipe has no writer, so opening it for reading would wait for one.
        QVERIFY(::mkfifo(QFile::encodeName(card.File(QStringLiteral("fifo"))).constData(), 0600) == 0);
        const QString file = card.File(QStringLiteral("device_info/") + QLatin1String(c.file));
        QVERIFY(QFile::remove(file));
        // Targets beginning with '/' are used as given; the others are taken from inside the card
        // folder.
        QVERIFY(QFile::link(c.target[0] == '/' ? QString::fromLatin1(c.target) : card.File(QLatin1String(c.target)), file));
        CAboutDlg d(card.Path(), 0);
        d.show();
        // A linked drid.ini loses the recorder line, while a linked dmi.ini keeps that line but
        // drops the third tab.
        QCOMPARE(d.Tabs()->count(), c.tabs);
        QCOMPARE(d.Label(CAboutDlg::ID_RECORDERID)->text(), c.recorderLine);
    }
}

void ViewerDialogsTest::aboutTabSwitch()
{
    // With no card there are two tabs, and the first one is current.
    CAboutDlg d(QString(), 0);
    d.show();
    QVERIFY(d.Label(CAboutDlg::ID_PROGRAMVERSION)->isVisible());
    QVERIFY(!d.Notices()->isVisible());
    d.Tabs()->setCurrentIndex(1);
    QVERIFY(d.Notices()->isVisible());
    QVERIFY(!d.Label(CAboutDlg::ID_PROGRAMVERSION)->isVisible());
    // The tab already shown: nothing changes.
    d.Label(CAboutDlg::ID_PROGRAMVERSION)->show();
    // Called while the tab is unchanged, it leaves both widgets as they were set by hand, so
    // nothing changes when the tab has not changed.
    d.OnTabSelChange();
    QVERIFY(d.Label(CAboutDlg::ID_PROGRAMVERSION)->isVisible());
    QVERIFY(d.Notices()->isVisible());
}

void ViewerDialogsTest::screenshots()
{
    Place place;
    CInfoSetting& s = *place.settings;
    // Vendor 11 with layout 1, so the shot shows the calibration list and an enabled save-layout
    // button.
    s.vendorNumber = 11;
    s.layoutType = 1;
    Calls calls;
    Settings viewer(s, RecordingHost(calls, s));
    viewer.show();
    QVERIFY(viewer.grab().save(ShotPath(QStringLiteral("viewer-settings.png"))));

    // The first password shot is taken with no password stored and the second after storing one,
    // so both forms of the dialog are captured.
    CDlgSetPassword first(s);
    first.show();
    QVERIFY(first.grab().save(ShotPath(QStringLiteral("viewer-password-set.png"))));
    QVERIFY(s.SaveViewerPassword(4821));
    CDlgSetPassword change(s);
    change.show();
    QVERIFY(change.grab().save(ShotPath(QStringLiteral("viewer-password-change.png"))));

    CDlgSetPrivacy privacy(s, nullptr, LegendFont());
    privacy.show();
    // Marks twelve cells, columns 8 to 19 of row 10, so the shot shows a marked band.
    for (int c = 8; c < 20; ++c)
        QTest::mouseClick(privacy.Grid(), Qt::LeftButton, {}, CellCentre(privacy.Grid(), 10, c));
    QVERIFY(privacy.grab().save(ShotPath(QStringLiteral("privacy-regions.png"))));

    testenv::ScratchDir card;
    QVERIFY(cardgen::WriteDeviceIdentity(card.Path(), "RQ5500-000123", QStringLiteral("356938035643809")));
    CAboutDlg about(card.Path(), 0);
    about.SetRecorderVersion(QStringLiteral("V2.31.07"));
    about.show();
    // With both identity files the About box has three tabs, saved as about-tab0 to about-tab2.
    for (int tab = 0; tab < about.Tabs()->count(); ++tab) {
        about.Tabs()->setCurrentIndex(tab);
        QVERIFY(about.grab().save(ShotPath(QStringLiteral("about-tab%1.png").arg(tab))));
    }
}

// Entry point for this suite: qExec runs every private slot and returns nonzero when any of them
// fails.
int RunViewerDialogTests(int argc, char** argv)
{
    ViewerDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ViewerDialogsTest.moc"
