#include "CMapModule.h"

#include "LiveViewSupport.h"
#include "common/Language.h"
#include "common/core/TraceLog.h"
#include "platform/Folders.h"
#include "platform/PrivateProfile.h"
#include "roadlens/app/CInfoSetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

struct ModuleState {
    const IMapModule* module = nullptr;
    bool tried = false;
    QString file;
    QString error;
};

ModuleState& State()
{
    static ModuleState state;
    return state;
}

} // namespace

void CMapModule::UseLinked(const IMapModule* module)
{
    State().module = module;
    State().tried = module != nullptr;
}

void CMapModule::UseModuleFile(const QString& path)
{
    State().file = path;
}

QString CMapModule::PathFor(const QString& executableFolder)
{
    const QString installed =
        QDir::cleanPath(executableFolder + QStringLiteral("/../lib/roadlens/") + QLatin1String(kMapModuleFileName));
    if (QFileInfo(installed).isFile())
        return installed;
    return platform::JoinPath(executableFolder, QLatin1String(kMapModuleFileName));
}

const IMapModule* CMapModule::Get(QString* error)
{
    ModuleState& s = State();
    if (!s.tried) {
        s.tried = true;
        const QString path = s.file.isEmpty() ? PathFor(QCoreApplication::applicationDirPath()) : s.file;
        if (!QFileInfo(path).isFile()) {
            s.error = GetLangString("GUI", "MAPMODULEMISSING", "MAPMODULEMISSING").arg(path);
        } else {
            // Never unloaded: its views and the web engine stay until the program ends.
            auto* library = new QLibrary(path);
            library->setLoadHints(QLibrary::PreventUnloadHint);
            const auto entry = reinterpret_cast<MapModuleEntryFunction>(library->resolve(kMapModuleEntry));
            s.module = entry ? entry(kMapModuleVersion) : nullptr;
            if (!s.module) {
                const QString reason = entry ? QStringLiteral("it was built for another version of the program")
                                             : library->errorString();
                s.error = GetLangString("GUI", "MAPMODULEFAILED", "MAPMODULEFAILED").arg(path, reason);
            }
        }
        if (!s.module)
            TraceLog(LogLocation(__LINE__, __FILE__), "map module: %s", s.error.toUtf8().constData());
    }
    if (!s.module && error)
        *error = s.error;
    return s.module;
}

IMapView* CMapModule::CreateView(MapPage page, QWidget* parent, QString* error)
{
    const IMapModule* module = Get(error);
    return module ? module->CreateMapView(page, ProgramSettings(), parent) : nullptr;
}

MapViewSettings CMapModule::ProgramSettings()
{
    const CInfoSetting& settings = LiveViewSettings();
    const QString folder = settings.programFolder.isEmpty() ? platform::ProgramFolder() : settings.programFolder;
    const QString defaultSource =
        QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png|&copy; OpenStreetMap contributors");
    const QString source =
        settings.userFile.isEmpty()
            ? defaultSource
            : platform::GetPrivateProfileString(QStringLiteral("GUI"), QStringLiteral("MAPTILEURL"), defaultSource, settings.userFile);
    const int bar = source.indexOf(QLatin1Char('|'));
    MapViewSettings values;
    values.pageFolder = QDir(folder).filePath(QStringLiteral("map"));
    values.tileUrl = bar < 0 ? source : source.left(bar);
    values.tileAttribution = bar < 0 ? QString() : source.mid(bar + 1);
    return values;
}

QString CMapModule::StateText(MapViewState state)
{
    switch (state) {
    case MapViewState::PageFailed:
        return GetLangString("GUI", "MAPLOADFAILED", "MAPLOADFAILED");
    case MapViewState::RendererEnded:
        return GetLangString("GUI", "MAPRENDERERENDED", "MAPRENDERERENDED");
    case MapViewState::Working:
        break;
    }
    return QString();
}
