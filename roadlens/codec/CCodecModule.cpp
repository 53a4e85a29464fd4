/*
 * Loads the codec factory from its shared library once per run and routes every codec request
 * through it, unless a factory linked into the program was handed over. CCodecModuleLoader moves
 * from Idle to Loading to Done under m_lock; Load opens the library, asks its entry for the
 * factory and publishes the result, and every Wait blocks on m_done until then. The file-local
 * Program holds the state all CCodecModule calls share under one lock: the linked factory, the
 * chosen file, the loader, the trace hook and the warm-up job. UseLinked and UseModuleFile have to
 * come before the first use, because the loader keeps the path it was made with.
 */
#include "CCodecModule.h"

#include "FirstPictureWarmUp.h"
#include "IPictureConverter.h"
#include "ISequenceDecoder.h"
#include "IMovieOutput.h"
#include "common/core/CLoadThread.h"
#include "common/core/Language.h"
#include "common/core/TraceLog.h"
#include "platform/Folders.h"

#include <QFileInfo>
#include <dlfcn.h>

CCodecModuleLoader::CCodecModuleLoader(QString path) : m_path(std::move(path)) {}

CCodecModuleLoader::~CCodecModuleLoader()
{
    // The queued job captures this; waiting keeps it from running Load on a destroyed loader.
    if (m_job.valid())
        m_job.wait();
}

void CCodecModuleLoader::Start(bool prime)
{
    std::lock_guard lock(m_lock);
    // Only a call that finds the loader Idle queues the load; once a load is queued, running or
    // done, Start returns without doing anything.
    if (m_state != State::Idle)
        return;
    m_state = State::Loading;
    // Priming runs on the same job after Load, and only when a factory came back.
    m_job = CLoadThread::Program().Post([this, prime] {
        Load();
        if (m_module && prime)
            m_module->Prepare();
    });
}

const ICodecModule* CCodecModuleLoader::Wait(QString* error)
{
    std::unique_lock lock(m_lock);
    // With no Start before it, the caller loads on its own thread. Setting Loading first stops a
    // concurrent Start or Wait from loading a second time, and the lock is dropped because Load
    // takes m_lock itself.
    if (m_state == State::Idle) {
        m_state = State::Loading;
        lock.unlock();
        Load();
        lock.lock();
    }
    // A caller that finds a load already running, on the load thread or another caller's thread,
    // sleeps here until Load sets Done.
    m_done.wait(lock, [this] { return m_state == State::Done; });
    if (!m_module && error)
        *error = CCodecModule::ErrorText(m_path, m_missing ? QString() : m_reason);
    return m_module;
}

void CCodecModuleLoader::Load()
{
    const ICodecModule* module = nullptr;
    // When the path is not a regular file, dlopen is never tried and the reason stays empty.
    bool missing = !QFileInfo(m_path).isFile();
    QString reason;
    if (!missing) {
        // Never unloaded: pictures and writers made by it live until the program ends. Its
        // own copies of the static pieces stay private to it.
        void* library = dlopen(QFile::encodeName(m_path).constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!library) {
            reason = QString::fromLocal8Bit(dlerror());
        } else {
            const auto entry = reinterpret_cast<CodecModuleEntryFunction>(dlsym(library, kCodecModuleEntry));
            // The entry gets the program's version; a null factory back is read as a version
            // mismatch.
            module = entry ? entry(kCodecModuleVersion) : nullptr;
            if (!entry)
                reason = QStringLiteral("it has no entry %1").arg(QLatin1String(kCodecModuleEntry));
            else if (!module)
                reason = QStringLiteral("it was built for another version of the program");
        }
    }
    // All results are published together under the lock, and notify_all wakes every waiting Wait.
    std::lock_guard lock(m_lock);
    m_module = module;
    m_missing = missing;
    m_reason = reason;
    m_state = State::Done;
    m_done.notify_all();
}

namespace {

// The run-wide state behind CCodecModule; every member is read and written under `lock`.
struct Program {
    std::mutex lock;
    const ICodecModule* linked = nullptr;
    QString file;
    std::unique_ptr<CCodecModuleLoader> loader;
    CodecTraceHook hook = nullptr;
    bool hookGiven = false; // to the loaded module
    // Set after the first failed Get, so a failure is traced once per run.
    bool traced = false;
    // Set by the first WarmUp; later WarmUp calls return at once.
    bool warming = false;
    std::future<void> warmed; // the first decoder of channel 0 waits for it
    std::unique_ptr<ISequenceDecoder> warm;
};

Program& TheProgram()
{
    // A function-local static, made on the first call from any thread.
    static Program program;
    return program;
}

// The program's loader, made on first use. Under the lock.
CCodecModuleLoader& LoaderLocked(Program& p)
{
    // The path is fixed when the loader is made, so UseModuleFile after this point no longer
    // changes which file loads.
    if (!p.loader)
        p.loader = std::make_unique<CCodecModuleLoader>(
            p.file.isEmpty() ? CCodecModule::PathFor(platform::ExecutableFolder()) : p.file);
    return *p.loader;
}

} // namespace

void CCodecModule::StartLoading()
{
    Program& p = TheProgram();
    std::lock_guard lock(p.lock);
    // A linked factory needs no loading.
    if (!p.linked)
        LoaderLocked(p).Start();
}

void CCodecModule::WarmUp(const QString& path)
{
    Program& p = TheProgram();
    std::lock_guard lock(p.lock);
    if (p.warming)
        return;
    p.warming = true;
    if (!p.linked)
        LoaderLocked(p).Start(false);
    // Right behind the load: a decoder asked for meanwhile would wait for the load as long, then
    // pay the first decode itself, beside whatever the load thread does next.
    p.warmed = CLoadThread::Program().Post([&p, path] {
        // Get waits for the loader. When the load fails, p.warm stays null and channel 0 later
        // gets an ordinary decoder.
        const ICodecModule* module = Get(nullptr);
        std::unique_ptr<ISequenceDecoder> decoder = module ? WarmFirstPicture(*module, path, 0) : nullptr;
        // Taking p by reference is sound because it is the function-local static.
        std::lock_guard lock(p.lock);
        p.warm = std::move(decoder);
    });
}

const ICodecModule* CCodecModule::Get(QString* error)
{
    Program& p = TheProgram();
    CCodecModuleLoader* loader = nullptr;
    {
        std::lock_guard lock(p.lock);
        if (p.linked)
            return p.linked;
        // The pointer stays valid after unlocking: p.loader is only ever set once, in
        // LoaderLocked.
        loader = &LoaderLocked(p);
    }
    QString why;
    // Waiting outside p.lock keeps other CCodecModule calls from blocking for the length of a
    // load.
    const ICodecModule* module = loader->Wait(&why);
    std::lock_guard lock(p.lock);
    // The hook is handed over once, on the first successful Get; SetTraceHook passes on any later
    // change itself.
    if (module && !p.hookGiven) {
        p.hookGiven = true;
        if (p.hook)
            module->SetTraceHook(p.hook);
    }
    if (!module && !p.traced) {
        p.traced = true;
        TraceLog(LogLocation(__LINE__, __FILE__), "codec module %s: %s", loader->Path().toUtf8().constData(),
                 why.toUtf8().constData());
    }
    if (!module && error)
        *error = why;
    return module;
}

std::unique_ptr<ISequenceDecoder> CCodecModule::CreateSequenceDecoder(int channel, QString* error)
{
    if (channel == 0) {
        Program& p = TheProgram();
        std::unique_lock lock(p.lock);
        // Moving the future out means only the first channel-0 request waits; later ones find it
        // empty and skip the wait.
        if (std::future<void> warmed = std::move(p.warmed); warmed.valid()) {
            lock.unlock();
            warmed.wait();
            lock.lock();
        }
        // Moved out as well, so only that first request gets the warmed decoder; without one it
        // falls through to a fresh decoder.
        if (p.warm)
            return std::move(p.warm);
    }
    const ICodecModule* module = Get(error);
    return module ? module->CreateSequenceDecoder(channel) : nullptr;
}

std::unique_ptr<IPictureConverter> CCodecModule::CreatePictureConverter(QString* error)
{
    const ICodecModule* module = Get(error);
    return module ? module->CreatePictureConverter() : nullptr;
}

std::unique_ptr<IMovieOutput> CCodecModule::CreateMovieWriter(const MovieOverlaySettings& overlay, QString* error)
{
    const ICodecModule* module = Get(error);
    return module ? module->CreateMovieWriter(overlay) : nullptr;
}

void CCodecModule::SetTraceHook(CodecTraceHook hook)
{
    Program& p = TheProgram();
    std::lock_guard lock(p.lock);
    p.hook = hook;
    if (p.linked)
        p.linked->SetTraceHook(hook);
    // A module already handed out gets it now; a later one when it is first asked for.
    else if (p.hookGiven && p.loader)
        if (const ICodecModule* module = p.loader->Wait(nullptr))
            module->SetTraceHook(hook);
}

void CCodecModule::UseLinked(const ICodecModule* module)
{
    Program& p = TheProgram();
    std::lock_guard lock(p.lock);
    // A null module here hands later calls back to the loader.
    p.linked = module;
    if (module && p.hook)
        module->SetTraceHook(p.hook);
}

void CCodecModule::UseModuleFile(const QString& path)
{
    Program& p = TheProgram();
    std::lock_guard lock(p.lock);
    // Only read when the loader is made.
    p.file = path;
}

QString CCodecModule::PathFor(const QString& executableFolder)
{
    return platform::ModulePathFor(executableFolder, QLatin1String(kCodecModuleFileName));
}

QString CCodecModule::ErrorText(const QString& path, const QString& reason)
{
    // An empty reason picks the missing-module text, which takes only the path; otherwise the
    // failure text takes the path and the reason.
    return reason.isEmpty() ? GetLangString("GUI", "CODECMODULEMISSING", "CODECMODULEMISSING").arg(path)
                            : GetLangString("GUI", "CODECMODULEFAILED", "CODECMODULEFAILED").arg(path, reason);
}
