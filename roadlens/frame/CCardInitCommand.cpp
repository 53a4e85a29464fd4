/*
 * Runs the initialise-card command. Run closes the loaded media, lets the user pick the card's
 * folder in CPathDialog, then hands the chosen path to sdcard::CCardInitFlow. The flow calls back
 * into the private Host for each interface step. Host forwards those calls to the Context:
 * messages through showMessage with the Setting caption, formatting through CDlgFormatSD built
 * from the card's mount data, and card access through CFolderCardAccess on the mount point. Host
 * borrows the command's Context by reference, so it lives only inside Run.
 */
#include "CCardInitCommand.h"

#include "common/CDlgFormatSD.h"
#include "common/cardprep/CFolderCardAccess.h"
#include "common/CPathDialog.h"
#include "common/core/Language.h"

#include <QDir>

namespace {

// The caption carried by every message of the card flow; when the language key is missing, the
// English fallback is Setting.
QString SettingCaption()
{
    return GetLangString(QStringLiteral("GUI"), QStringLiteral("SETTING"), QStringLiteral("Setting"));
}

} // namespace

class CCardInitCommand::Host : public sdcard::ICardInitHost {
public:
    Host(const Context& context, QWidget* owner) : m_context(context), m_owner(owner) {}

    void CloseMedia() override
    {
        // Each Context slot may be empty; an empty slot turns its callback into a no-op.
        if (m_context.closeMedia)
            m_context.closeMedia();
    }

    void ShowMessage(const QString& key, const QString& detail) override
    {
        // The key is looked up in the Message section and falls back to the key itself. A
        // non-empty detail goes on a second line below the key's text.
        const QString text = MessageText(key);
        if (m_context.showMessage)
            m_context.showMessage(detail.isEmpty() ? text : text + QLatin1Char('\n') + detail, SettingCaption());
    }

    QString MessageText(const QString& key) override { return GetLangString(QStringLiteral("Message"), key, key); }

    QString FormatUnavailable() override
    {
        // Without a format system the flow gets a fixed English reason instead of the system's
        // own.
        return m_context.formats ? m_context.formats->Unavailable() : QStringLiteral("no format system");
    }

    bool WaitForWalk(sdcard::CCardWalk& walk) override { return CDlgFormatSD::WaitForWalk(m_owner, walk); }

    sdcard::FormatReport RunFormat(const platform::MountInfo& card, const sdcard::FormatChecks& checks) override
    {
        // Without a format system the card cannot be formatted: the failure message shows and an
        // empty report is returned.
        if (!m_context.formats) {
            ShowMessage(QStringLiteral("FORMATFAIL"), QString());
            return {};
        }
        CDlgFormatSD::Setup setup;
        setup.variant = sdcard::CardFlowVariant::Roadlens;
        setup.target.device = card.device;
        setup.target.mountPoint = card.mountPoint;
        setup.target.readCardId = checks.readCardId;
        setup.target.cardId = checks.cardId;
        setup.atStart = checks.atStart;
        // volumes is not checked here because Run returns before building a Host when it is null.
        setup.target.totalBytes = m_context.volumes->DeviceBytes(card.device);
        setup.driveName = QDir::toNativeSeparators(card.mountPoint);
        setup.cardPrograms = sdcard::CCardInitFlow::CardPrograms(m_context.programFolder);
        setup.cardProgramsFolder = sdcard::CCardInitFlow::CardProgramsFolder(m_context.programFolder);
        CDlgFormatSD format(setup, *m_context.formats, m_owner);
        // The dialog is modal, so its report is read only after it has closed.
        format.exec();
        return format.Report();
    }

    std::unique_ptr<sdcard::ICardAccess> OpenCard(const QString& mountPoint) override
    {
        return std::make_unique<sdcard::CFolderCardAccess>(mountPoint);
    }

private:
    const Context& m_context;
    QWidget* m_owner;
};

CCardInitCommand::CCardInitCommand(Context context, QWidget* owner) : m_context(std::move(context)), m_owner(owner) {}

void CCardInitCommand::Run()
{
    if (!m_context.volumes)
        return;
    // Host borrows m_context by reference and must not outlive this call.
    Host host(m_context, m_owner);
    host.CloseMedia();
    CPathDialog chooser(GetLangString(QStringLiteral("GUI"), QStringLiteral("SELECTSDINITFOLDER"), QStringLiteral("SELECTSDINITFOLDER")),
                        1, m_owner, *m_context.volumes);
    // Any result but 1 ends the command, with the media already closed.
    if (chooser.DoModal() != 1)
        return;
    sdcard::CardInitSetup setup;
    setup.variant = sdcard::CardFlowVariant::Roadlens;
    setup.programFolder = m_context.programFolder;
    setup.backupBase = m_context.backupBase;
    setup.trace = m_context.trace;
    sdcard::CCardInitFlow flow(setup, *m_context.volumes, host);
    // The whole flow runs inside this call, reaching host for every message, format and card
    // access.
    flow.Run(chooser.GetPathName());
}
