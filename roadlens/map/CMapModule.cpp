#include "CMapModule.h"

#include "LiveViewSupport.h"
#include "common/core/Language.h"
#include "common/core/TraceLog.h"
#include "platform/Folders.h"
#include "platform/PrivateProfile.h"
#include "roadlens/app/CInfoSetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QOpenGLContext>

// Qt's own calls, which the web engine makes when it is linked into a program.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();

namespace {

struct ModuleState {
    const IMapModule* module = nullptr;
    bool tried = false;
    QString file;
    // Why there is no module: the file, and the loader's reason when the file is there.
    QString path;
    QString reason;
    bool missing = false;
};

ModuleState& State()
{
    static ModuleState state;
    return state;
}

// The OpenGL context the web engine's views share. A program that links the engine makes it
// before its application object; loaded later, the engine wants it made before it starts, so
// it is made here, on the first use of a map, and start-up loads no OpenGL.
QOpenGLContext* g_shareContext = nullptr;

void DeleteShareContext()
{
    // Before the application takes the platform's OpenGL down.
    if (qt_gl_global_share_context() == g_shareContext)
        qt_gl_set_global_share_context(nullptr);
    delete g_shareContext;
    g_shareContext = nullptr;
}

QtMessageHandler g_previousHandler = nullptr;

void DropLateAttributeWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("AA_ShareOpenGLContexts")))
        return;
    g_previousHandler(type, context, message);
}

void ShareOpenGLContexts()
{
    if (qt_gl_global_share_context())
        return;
    g_shareContext = new QOpenGLContext;
    g_shareContext->create();
    qt_gl_set_global_share_context(g_shareContext);
    qAddPostRoutine(DeleteShareContext);
    // The views' widgets share the context through the attribute. Qt warns that it belongs
    // before the application object, but only windows made after this point read it: the
    // warning is held back for this one call.
    g_previousHandler = qInstallMessageHandler(DropLateAttributeWarning);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(g_previousHandler);
}

// The web engine lists its OpenGL set-up and switches on standard error (at the info level of
// its own category) whenever it starts. Off unless QT_LOGGING_RULES, which Qt applies after
// these rules, asks for it.
void QuietEngineStart()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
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
    return platform::ModulePathFor(executableFolder, QLatin1String(kMapModuleFileName));
}

const IMapModule* CMapModule::Get(QString* error)
{
    ModuleState& s = State();
    if (!s.tried) {
        s.tried = true;
        const QString path = s.file.isEmpty() ? PathFor(QCoreApplication::applicationDirPath()) : s.file;
        s.path = path;
        s.missing = !QFileInfo(path).isFile();
        if (!s.missing) {
            ShareOpenGLContexts();
            QuietEngineStart();
            // Never unloaded: its views and the web engine stay until the program ends.
            auto* library = new QLibrary(path);
            library->setLoadHints(QLibrary::PreventUnloadHint);
            const auto entry = reinterpret_cast<MapModuleEntryFunction>(library->resolve(kMapModuleEntry));
            s.module = entry ? entry(kMapModuleVersion) : nullptr;
            if (!s.module)
                s.reason = entry ? QStringLiteral("it was built for another version of the program")
                                 : library->errorString();
        }
        if (!s.module)
            TraceLog(LogLocation(__LINE__, __FILE__), "map module %s: %s", path.toUtf8().constData(),
                     s.missing ? "missing" : s.reason.toUtf8().constData());
    }
    // In the language of the moment.
    if (!s.module && error)
        *error = s.missing ? GetLangString("GUI", "MAPMODULEMISSING", "MAPMODULEMISSING").arg(s.path)
                           : GetLangString("GUI", "MAPMODULEFAILED", "MAPMODULEFAILED").arg(s.path, s.reason);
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
