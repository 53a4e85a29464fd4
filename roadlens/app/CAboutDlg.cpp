/*
 * Builds the About dialog: the constructor makes every widget with empty text, and the first show
 * fills them through OnInitDialog. Each widget's object name is its numeric control id, so Label
 * finds labels by id rather than holding a member for each one. The tab bar does not switch pages.
 * Instead, ShowTab hides or shows the widget group that belongs to a tab index, and OnTabSelChange
 * uses m_selectedTab to hide the old group before showing the new one. The device tab is added
 * only when LoadDeviceInfo returns 1, which it does only after both identity files under the root
 * were read.
 */
#include "CAboutDlg.h"

#include "TextConvert.h"
#include "common/core/Language.h"
#include "platform/PrivateProfile.h"
#include "platform/RegularFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Caps on the device data: at most 255 bytes are read from drid.ini, and the IMEI text is cut to
// 256 characters.
constexpr int kRecorderIdBytes = 255;
constexpr int kImeiCharacters = 256;

// Fixed lines: the rights line, the edition lines by vendor number, and the two notices that
// the language files do not carry.
const char* const kRightsLine = "Copyright (C) the Roadlens developers. Licensed under GPL-3.0-or-later.";
// Fixed notice lines are added as they stand to the notices list, after the language-file credit
// lines C1 and C2.
const char* const kDecoderLicenceLine =
    "The licence texts of FFmpeg and libx264 are installed under /usr/share/doc/libavcodec59 and "
    "/usr/share/doc/libx264-164 (copyright).";
const char* const kJpegLine =
    "JPEG stills are written with libjpeg-turbo (IJG and BSD-style licences, /usr/share/doc/libturbojpeg0).";

// Maps the vendor number to the edition label's text. Vendors 0, 11 and 22 each have a line; any
// other number gives an empty string, so the edition label stays blank.
QString EditionLine(int vendor)
{
    switch (vendor) {
    case 0: return QStringLiteral("Roadlens standard edition.");
    case 11: return QStringLiteral("Roadlens MV8 edition.");
    case 22: return QStringLiteral("Roadlens fleet edition.");
    default: return QString();
    }
}

// Joins a caption and a value with " : ". For example, ("Recorder Version", "1.0") gives "Recorder
// Version : 1.0".
QString Line(const QString& label, const QString& value)
{
    return QStringLiteral("%1 : %2").arg(label, value);
}

} // namespace

// Only builds and lays out the widgets and wires the signals. No text is set here, so language
// strings and the recorder version are read later, at the first show.
CAboutDlg::CAboutDlg(const QString& root, int vendor, QWidget* parent) : QDialog(parent), m_root(root), m_vendor(vendor)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* outer = new QVBoxLayout(this);
    m_tabs = new QTabBar(this);
    // Numeric object names are the lookup keys: Label(id) and any other findChild by id depend on
    // them.
    m_tabs->setObjectName(QString::number(ID_TABS));
    outer->addWidget(m_tabs);

    auto* version = new QHBoxLayout;
    m_icon = new QLabel(this);
    m_icon->setObjectName(QString::number(ID_ICON));
    // Falls back to a standard computer icon when the application has no window icon, so the 48x48
    // pixmap is never taken from a null icon.
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                            : QApplication::windowIcon();
    m_icon->setPixmap(icon.pixmap(48, 48));
    m_icon->setAlignment(Qt::AlignTop);
    version->addWidget(m_icon);
    auto* lines = new QVBoxLayout;
    // Six selectable labels stacked in this order, each named by its id; the version group and the
    // device group both come from this one column.
    for (int id : {ID_PROGRAMVERSION, ID_RECORDERVERSION, ID_EDITION, ID_RIGHTS, ID_RECORDERID, ID_MODEMID}) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::number(id));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(label);
    }
    lines->addStretch();
    version->addLayout(lines, 1);
    outer->addLayout(version);

    m_notices = new QListWidget(this);
    m_notices->setObjectName(QString::number(ID_NOTICES));
    m_notices->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_notices->setMinimumSize(560, 220);
    outer->addWidget(m_notices, 1);

    m_ok = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    outer->addLayout(buttons);
    // OK closes the dialog through accept.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_tabs, &QTabBar::currentChanged, this, &CAboutDlg::OnTabSelChange);
}

QString CAboutDlg::ProgramVersion()
{
    return QStringLiteral(RL_PROGRAM_VERSION);
}

// Returns null when no QLabel child has that numeric name. m_icon is also a QLabel, so
// Label(ID_ICON) finds it too.
QLabel* CAboutDlg::Label(int id) const
{
    return findChild<QLabel*>(QString::number(id));
}

// Runs OnInitDialog once per dialog, on the first show only. SetRecorderVersion must therefore be
// called before the dialog is first shown, or the version line keeps the old text.
void CAboutDlg::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        OnInitDialog();
        m_initialised = true;
    }
    QDialog::showEvent(event);
}

// Sets every text from the language file, builds the tabs and fills the notices, then leaves only
// tab 0's widgets visible.
void CAboutDlg::OnInitDialog()
{
    m_selectedTab = 0;
    m_ok->setText(GetLangString("GUI", "OK", "OK"));
    const QString program = ProgramVersion();

    // Adding the first tab moves the current index from -1 to 0. The blocker keeps that change,
    // and the setCurrentIndex below, from calling OnTabSelChange before the widgets are filled and
    // hidden.
    const QSignalBlocker quiet(m_tabs);
    m_tabs->addTab(GetLangString("GUI", "VERSIONINFO", "VERSIONINFO"));
    m_tabs->addTab(GetLangString("GUI", "RIGHTINFO", "RIGHTINFO"));
    // The device tab appears only when both identity files were read. Its labels are hidden below
    // in either case, so a partial read never shows.
    if (LoadDeviceInfo() == 1) {
        m_tabs->addTab(GetLangString("GUI", "DEVICE", "DEVICE"));
        m_tabs->setCurrentIndex(0);
    }
    setWindowTitle(GetLangString("ToolTip", "ABOUT", "ABOUT"));

    // Vendor 11 gets fixed English captions. Other vendors take captions from the language file,
    // with the given defaults when a key is missing.
    if (m_vendor == 11) {
        Label(ID_PROGRAMVERSION)->setText(Line(QStringLiteral("Roadlens Version"), program));
        Label(ID_RECORDERVERSION)->setText(Line(QStringLiteral("MV8 Firmware Version"), m_recorderVersion));
    } else {
        Label(ID_RECORDERVERSION)
            ->setText(Line(GetLangString("GUI", "DRVERSION", "Recorder Version"), m_recorderVersion));
        Label(ID_PROGRAMVERSION)->setText(Line(GetLangString("GUI", "PCVERSION", "Roadlens Version"), program));
    }
    Label(ID_RIGHTS)->setText(QString::fromLatin1(kRightsLine));
    Label(ID_EDITION)->setText(EditionLine(m_vendor));

    m_notices->clear();
    // The empty strings become blank rows in the list, framing the W lines and the C lines as two
    // blocks.
    const QStringList notices = {
        QString(),
        GetLangString("RIGHTS", "W1", "W1"),
        GetLangString("RIGHTS", "W2", "W2"),
        GetLangString("RIGHTS", "W3", "W3"),
        QString(),
        GetLangString("RIGHTS", "C1", "C1"),
        GetLangString("RIGHTS", "C2", "C2"),
        QString::fromLatin1(kDecoderLicenceLine),
        QString::fromLatin1(kJpegLine),
        GetLangString("RIGHTS", "C3", "C3"),
        GetLangString("RIGHTS", "C4", "C4"),
        QString(),
    };
    m_notices->addItems(notices);

    // Only the version tab's controls at start.
    ShowTab(1, false);
    ShowTab(2, false);
    // Tab 0 is shown last, after both other groups are hidden, matching m_selectedTab set to 0
    // above.
    ShowTab(0, true);
}

// Looks in <root>/device_info. Each early return of -1 leaves the labels not yet reached
// untouched, so a missing drid.ini leaves both ID labels empty.
int CAboutDlg::LoadDeviceInfo()
{
    // Nothing loaded: no folder to look in.
    if (m_root.isEmpty())
        return -1;
    const QDir folder(QDir(m_root).filePath(QStringLiteral("device_info")));
    // Files of the card: only regular ones are read (a pipe or device would block or flood).
    QFile drid;
    if (!platform::OpenRegularFile(drid, folder.filePath(QStringLiteral("drid.ini")), nullptr))
        return -1;
    // A shorter file gives fewer bytes. Nothing beyond the first 255 bytes is read.
    QByteArray bytes = drid.read(kRecorderIdBytes);
    // The text ends at its first zero byte, as a zeroed buffer read as a string does.
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    // The bytes go through AnsiToString before display, prefixed with "DR ID : ".
    Label(ID_RECORDERID)->setText(QStringLiteral("DR ID : ") + AnsiToString(bytes));

    const QString dmi = folder.filePath(QStringLiteral("dmi.ini"));
    // dmi.ini is only checked to be a regular file here; it is then read through the profile
    // reader, not opened directly.
    if (!platform::IsRegularFile(dmi))
        return -1;
    // A missing IMEI key gives an empty value, and the label then shows just "IMEI : ".
    const QString imei = platform::GetPrivateProfileString(QStringLiteral("DMI"), QStringLiteral("IMEI"), QString(), dmi)
                             .left(kImeiCharacters);
    Label(ID_MODEMID)->setText(QStringLiteral("IMEI : ") + imei);
    return 1;
}

// Maps a tab index to its widget group: 0 is the icon and the four version lines, 1 is the notices
// list, and 2 is the two ID labels. Any other index changes nothing.
void CAboutDlg::ShowTab(int tab, bool shown)
{
    QList<QWidget*> controls;
    switch (tab) {
    case 0:
        controls = {m_icon, Label(ID_PROGRAMVERSION), Label(ID_RECORDERVERSION), Label(ID_EDITION), Label(ID_RIGHTS)};
        break;
    case 1: controls = {m_notices}; break;
    case 2: controls = {Label(ID_RECORDERID), Label(ID_MODEMID)}; break;
    default: break;
    }
    for (QWidget* control : controls)
        control->setVisible(shown);
}

// Reselecting the current tab does nothing. For example, a change from 0 to 2 hides the icon and
// version lines, records 2, then shows the two ID labels.
void CAboutDlg::OnTabSelChange()
{
    const int tab = m_tabs->currentIndex();
    if (tab == m_selectedTab)
        return;
    ShowTab(m_selectedTab, false);
    m_selectedTab = tab;
    ShowTab(tab, true);
}
