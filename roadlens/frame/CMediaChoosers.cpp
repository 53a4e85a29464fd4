#include "CMediaChoosers.h"

#include "COpenMedia.h"
#include "common/Language.h"
#include "common/core/TraceLog.h"
#include "roadlens/media/chooser/CDlgDisconnect.h"
#include "roadlens/media/chooser/CDlgOpenSD.h"

#include <QDialog>
#include <QDir>

#define TRACE(...) TraceLog(LogLocation(__LINE__, "MainFrame"), __VA_ARGS__)

CMediaChoosers::CMediaChoosers(COpenMedia& media, const platform::IVolumeInfo& volumes)
    : m_media(media), m_volumes(volumes)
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
    notices.Subscribe([](const platform::MountInfo&) { TRACE("Media Inserted"); },
                      [this](const platform::MountInfo& mount) { CheckRemovedDrive(mount.mountPoint); });
}

void CMediaChoosers::Unwatch()
{
    if (m_notices)
        m_notices->Unsubscribe();
    m_notices = nullptr;
}

bool CMediaChoosers::CheckRemovedDrive(const QString& mountPoint)
{
    TRACE("Removed : %s", qUtf8Printable(mountPoint));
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

QString CMediaChoosers::EjectChosen()
{
    const QString mount = m_ejectChooser ? m_ejectChooser->Result() : QString();
    const platform::VolumeResult r = mount.isEmpty() ? platform::VolumeResult{false, QStringLiteral("no card chosen")}
                                                     : m_volumes.Eject(mount);
    if (!r.ok)
        TRACE("Eject %s: %s", qUtf8Printable(mount), qUtf8Printable(r.error));
    const QString key = r.ok ? QStringLiteral("REMOVEOK") : QStringLiteral("REMOVEFAIL");
    return QStringLiteral("%1 %2 ").arg(mount, GetLangString(QStringLiteral("Message"), key, key));
}
