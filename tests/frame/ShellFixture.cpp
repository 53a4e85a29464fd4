/*
 * Test fixture that builds a Roadlens application over a private scratch folder and reads and
 * writes the `GUI` section of its per-user settings file. The constructor and Restart both create
 * the application from Locations(), so a restarted one finds the settings the last one stored.
 * Rectangles are stored as four little-endian 32-bit values. Options hands the start fixed
 * monitors and catches its messages in the fixture's lists.
 */
#include "ShellFixture.h"

#include "platform/Folders.h"
#include "platform/PrivateProfile.h"

#include <QTest>
#include <QtEndian>

namespace {

const QString kGui = QStringLiteral("GUI");

} // namespace

// An empty folder falls back to the build's program folder; m_programFolder is declared before
// m_app, so it is set before Locations() reads it.
Shell::Shell(const QString& programFolder)
    : m_programFolder(programFolder.isEmpty() ? platform::ProgramFolder() : programFolder),
      m_app(std::make_unique<CRoadlensApp>(Locations()))
{
}

CInfoSetting::Locations Shell::Locations() const
{
    return CInfoSetting::Locations{m_programFolder, m_dir.File(QStringLiteral("Documents")),
                                   m_dir.File(QStringLiteral("appdata"))};
}

void Shell::Restart()
{
    // The old application is destroyed before the new one is made on the same folders.
    m_app.reset();
    m_app = std::make_unique<CRoadlensApp>(Locations());
}

bool Shell::WaitForSideWindows() const
{
    // Without a frame this is false at once; otherwise it polls for up to 10 seconds.
    return Frame() && QTest::qWaitFor([this] { return Frame()->SideWindowsRestored(); }, 10000);
}

void Shell::SetKey(const char* key, const QString& value) const
{
    platform::WritePrivateProfileString(kGui, QString::fromLatin1(key), value, UserFile());
}

void Shell::SetRect(const char* key, const RECT& r) const
{
    // Layout is left, top, right, bottom at byte offsets 0, 4, 8 and 12.
    unsigned char bytes[16];
    const int32_t v[4] = {r.left, r.top, r.right, r.bottom};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<int32_t>(v[i], bytes + 4 * i);
    platform::WritePrivateProfileStruct(kGui, QString::fromLatin1(key), bytes, sizeof bytes, UserFile());
}

QString Shell::Key(const char* key) const
{
    return platform::GetPrivateProfileString(kGui, QString::fromLatin1(key), QString(), UserFile());
}

RECT Shell::Rect(const char* key) const
{
    unsigned char bytes[16];
    // A missing or unreadable key gives {-1, -1, -1, -1}.
    if (!platform::GetPrivateProfileStruct(kGui, QString::fromLatin1(key), bytes, sizeof bytes, UserFile()))
        return RECT{-1, -1, -1, -1};
    RECT r;
    r.left = qFromLittleEndian<int32_t>(bytes);
    r.top = qFromLittleEndian<int32_t>(bytes + 4);
    r.right = qFromLittleEndian<int32_t>(bytes + 8);
    r.bottom = qFromLittleEndian<int32_t>(bytes + 12);
    return r;
}

StartupOptions Shell::Options(const QStringList& arguments) const
{
    StartupOptions o;
    o.arguments = arguments;
    o.currentFolder = m_dir.Path();
    o.createMainFrame = &CMainFrame::Create;
    o.monitors = [] { return QList<RECT>{kMonitor0, kMonitor1}; };
    o.workArea = [] { return kWorkArea0; };
    // Options is const, but the message callback appends to the fixture's lists, so the Shell must
    // outlive the options.
    auto* self = const_cast<Shell*>(this);
    o.showMessage = [self](const QString& text, const QString& caption) {
        self->messages << text;
        self->captions << caption;
        if (self->onMessage)
            self->onMessage(text);
    };
    // The prompt refuses without calling `accepts`, so a start guarded by a viewer password fails
    // unless a test replaces it.
    o.askPassword = [](QWidget*, const std::function<bool(int)>&) { return false; };
    return o;
}

char* toString(const RECT& r)
{
    return QTest::toString(QStringLiteral("{%1, %2, %3, %4}").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom));
}
