#include "CConfiguratorApp.h"

#include "CConfiguratorDlg.h"
#include "Edition.h"
#include "common/cardprep/CSystemFormatSystem.h"
#include "common/FontFaces.h"
#include "common/core/Language.h"
#include "common/card/config/CSystemTimeZoneSource.h"
#include "platform/PrivateProfile.h"
#include "platform/RegularFile.h"
#include "platform/VolumeInfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

CConfiguratorApp* g_app = nullptr;

const QString kGui = QStringLiteral("GUI");

} // namespace

CConfiguratorApp::CConfiguratorApp(const QString& programFolder, const QString& appDataRoot)
    : m_programFolder(programFolder)
{
    // The edition installs App.ini beside the program; the folder the tool was started from
    // does not count.
    const QString programIni = QDir(programFolder).filePath(QStringLiteral("App.ini"));
    m_vendor = platform::GetPrivateProfileInt(kGui, QStringLiteral("Vender"), 0, programIni);

    const EditionWords words = EditionWordsOf(m_vendor);
    if (!appDataRoot.isEmpty()) {
        const QString folder = QDir(appDataRoot).filePath(words.company + QLatin1Char('/') + words.product);
        if (QDir().mkpath(folder)) {
            m_userFolder = folder;
            m_userAppIni = QDir(folder).filePath(QStringLiteral("App.ini"));
            // An existing per-user copy is never refreshed from the program's. Only regular
            // files are opened: a named pipe under either name would block the start.
            QFile own;
            if (!platform::OpenRegularFile(own, m_userAppIni, nullptr) && !QFileInfo::exists(m_userAppIni)
                && platform::IsRegularFile(programIni))
                QFile::copy(programIni, m_userAppIni);
        }
    }

    if (!m_userAppIni.isEmpty()
        && platform::GetPrivateProfileInt(kGui, QStringLiteral("SelfAdj"), 0, m_userAppIni) != 0) {
        // The marker goes beside the default configuration; without its config folder the step
        // is tried again at the next start.
        QFile marker(QDir(m_userFolder).filePath(QStringLiteral("config/selfadj.ini")));
        if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            marker.close();
            SaveSelfAdj(0);
        }
    }
}

CConfiguratorApp* CConfiguratorApp::Current()
{
    return g_app;
}

int CConfiguratorApp::InitInstance()
{
    g_app = this;
    QFont font = QApplication::font();
    font.setFamilies(FontFamilies(FontFace::ShellDlg));
    QApplication::setFont(font);
    LoadLanguage();
    int result = 0;
    {
        const CSystemTimeZoneSource zones;
        // Cards are prepared through udisks2, or by root without it.
        sdcard::CSystemFormatSystem formats(platform::SystemVolumeInfo());
        CConfiguratorDlg dialog(*this, platform::SystemVolumeInfo(), zones);
        dialog.SetFormatSystem(&formats);
        // Shown first, so that the welcome pane is seen while the pages are built.
        dialog.show();
        dialog.InitDialog();
        result = dialog.exec();
    }
    ExitInstance();
    return result == QDialog::Accepted || result == QDialog::Rejected ? 0 : result;
}

int CConfiguratorApp::ExitInstance()
{
    g_app = nullptr;
    return 0;
}

int CConfiguratorApp::LoadLanguage()
{
    m_language = m_userAppIni.isEmpty() ? 0
                                        : platform::GetPrivateProfileInt(kGui, QStringLiteral("Language"), 0, m_userAppIni);
    SelectLanguageFile(m_languageFile, m_language, LangTable::Configurator, m_programFolder);
    return 1;
}

int CConfiguratorApp::SaveLanguage()
{
    if (m_userAppIni.isEmpty())
        return 0;
    return platform::WritePrivateProfileString(kGui, QStringLiteral("Language"), QString::number(m_language), m_userAppIni)
               ? 1
               : 0;
}

bool CConfiguratorApp::SaveSelfAdj(int value)
{
    return !m_userAppIni.isEmpty()
           && platform::WritePrivateProfileString(kGui, QStringLiteral("SelfAdj"), QString::number(value), m_userAppIni);
}

void CConfiguratorApp::SetLanguage(int index)
{
    m_language = index;
    SelectLanguageFile(m_languageFile, m_language, LangTable::Configurator, m_programFolder);
}

QString CConfiguratorApp::GetLangString(const QString& section, const QString& key, const QString& def) const
{
    return ::GetLangString(section, key, def);
}
