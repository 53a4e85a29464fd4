#include "CMediaChoosers.h"

#include "COpenMedia.h"
#include "common/core/Language.h"
#include "common/core/TraceLog.h"
#include "roadlens/media/chooser/CDlgDisconnect.h"
#include "roadlens/media/chooser/CDlgOpenSD.h"

#include <QDialog>
#include <QDir>

CMediaChoosers::CMediaChoosers(COpenMedia& media, const platform::IVolumeInfo& volumes)
    : m_media(media), m_volumes(volumes),
      m_trace([](const QString& line) { TraceLog(LogLocation(__LINE__, "MainFrame"), "%s", qUtf8Printable(line)); })
{
}

CMediaChoosers::~CMediaChoosers()
{
    Unwatch();
}

void CMediaChoosers::Create(QWidget& frame)
{
    m_cardChooser = new CDlgOpenSD(m_volumes, &frame);
    m_ejectChooser = new CDlgDisconnect(m_volumes, &frame);
    m_cardChooser->hide();
    m_ejectChooser->hide();
}

void CMediaChoosers::Watch(IMountNotices& notices, Actions actions)
{
    Unwatch();
    m_actions = std::move(actions);
    m_notices = &notices;
    notices.Subscribe(
        [this](const platform::MountInfo& mount) {
            OnDeviceChange();
            OnShellNotify(kMediaInserted, mount.mountPoint);
        },
        [this](const platform::MountInfo& mount) {
            OnDeviceChange();
            OnShellNotify(kMediaRemoved, mount.mountPoint);
        });
}

void CMediaChoosers::Unwatch()
{
    if (m_notices)
        m_notices->Unsubscribe();
    m_notices = nullptr;
}

void CMediaChoosers::OnDeviceChange()
{
    m_trace(QStringLiteral("Device Changed"));
}

void CMediaChoosers::OnShellNotify(int event, const QString& path)
{
    switch (event) {
    case kMediaInserted: m_trace(QStringLiteral("Media Inserted")); break;
    case kMediaRemoved:
    case kDriveRemoved: CheckRemovedDrive(path); break;
    case kDriveAdded: m_trace(QStringLiteral("Drive Added")); break;
    default: break;
    }
}

bool CMediaChoosers::CheckRemovedDrive(const QString& mountPoint)
{
    m_trace(QStringLiteral("Removed : %1").arg(mountPoint));
    if (mountPoint.isEmpty() || m_media.chosenRoot.isEmpty())
        return false;
    // The whole mount point: two cards whose paths share a first letter are different cards.
    const QString mount = QDir::cleanPath(mountPoint);
    const QString root = QDir::cleanPath(m_media.chosenRoot);
    const bool onIt = root == mount || root.startsWith(mount.endsWith(QLatin1Char('/')) ? mount : mount + QLatin1Char('/'));
    if (!onIt)
        return false;
    if (m_actions.closeData)
        m_actions.closeData();
    if (m_actions.showMessage)
        m_actions.showMessage(GetLangString(QStringLiteral("Message"), QStringLiteral("REMOVEOK"), QStringLiteral("REMOVEOK")));
    return true;
}

int CMediaChoosers::RunCardChooser()
{
    const int result = m_cardChooser ? m_cardChooser->DoModal() : QDialog::Rejected;
    if (result == QDialog::Accepted)
        m_media.chosenRoot = m_cardChooser->ChosenRoot();
    return result;
}

int CMediaChoosers::RunEjectChooser()
{
    return m_ejectChooser ? m_ejectChooser->DoModal() : QDialog::Rejected;
}

QString CMediaChoosers::EjectDrive(const QString& mount)
{
    const platform::VolumeResult r = mount.isEmpty() ? platform::VolumeResult{false, QStringLiteral("no card chosen")}
                                                     : m_volumes.Eject(mount);
    if (!r.ok)
        m_trace(QStringLiteral("Eject %1: %2").arg(mount, r.error));
    const QString key = r.ok ? QStringLiteral("REMOVEOK") : QStringLiteral("REMOVEFAIL");
    return QStringLiteral("%1 %2 ").arg(mount, GetLangString(QStringLiteral("Message"), key, key));
}
