#pragma once
// Finds the codec: decoding, conversion and the MP4 writer need FFmpeg, whose libraries (and the
// codec libraries they pull in) take longer to load than the rest of the program's start, so
// they live in a module of their own (libroadlens_codec.so). The program loads it on the load
// thread (WarmUp at the very start for a named recording, else StartLoading once the window is
// there) and the first decoder waits for it. Where the module is missing or does not load, the
// panes and the export say why and the rest of the program goes on.

#include "ICodecModule.h"

#include <QString>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

class IMovieOutput;
class IPictureConverter;
class ISequenceDecoder;
struct MovieOverlaySettings;

// Loads one module file once: on the program's load thread after Start, else on the first Wait.
class CCodecModuleLoader {
public:
    explicit CCodecModuleLoader(QString path);
    // Waits for a load in progress; the module stays loaded until the program ends.
    ~CCodecModuleLoader();
    CCodecModuleLoader(const CCodecModuleLoader&) = delete;
    CCodecModuleLoader& operator=(const CCodecModuleLoader&) = delete;

    // Queues the load on the load thread; later calls do nothing. `prime`: then a first decoder
    // and scaler are made and dropped, so the first real ones cost no more than later ones; not
    // worth it when a real first decode follows at once.
    void Start(bool prime = true);
    // The factory, once loaded (the caller loads it when no load was started). Null when the
    // file is missing or does not load; `error` then holds the text to show. Any thread.
    const ICodecModule* Wait(QString* error);

    const QString& Path() const { return m_path; }

private:
    void Load();

    const QString m_path;
    std::mutex m_lock;
    std::condition_variable m_done;
    enum class State { Idle, Loading, Done } m_state = State::Idle;
    const ICodecModule* m_module = nullptr;
    bool m_missing = false;
    QString m_reason;
    std::future<void> m_job;
};

// The program's codec: one loader for the whole run. Any thread.
class CCodecModule {
public:
    // Starts loading the module beside the program (or the file UseModuleFile named).
    static void StartLoading();
    // Behind the load, on the load thread: decodes the first picture of the recording at `path`
    // (WarmFirstPicture), and the first decoder of channel 0 handed out is that one. Starts the
    // load when none was started, without its priming: that decode primes the codec. Called
    // before anything else goes to the load thread (that decoder waits for it). Any thread;
    // later calls do nothing.
    static void WarmUp(const QString& path);

    // The factory: one linked into the program (UseLinked), else the module, waiting for its
    // load. Null when the module is missing or does not load; `error` says why, in the
    // language of the moment. The first failure is traced.
    static const ICodecModule* Get(QString* error);
    // Channel 0's first one waits for a warm-up asked for and is its decoder when it made one.
    static std::unique_ptr<ISequenceDecoder> CreateSequenceDecoder(int channel, QString* error);
    static std::unique_ptr<IPictureConverter> CreatePictureConverter(QString* error);
    static std::unique_ptr<IMovieOutput> CreateMovieWriter(const MovieOverlaySettings& overlay, QString* error);

    // Where the codec's trace lines go; handed to the module once it is loaded.
    static void SetTraceHook(CodecTraceHook hook);

    // A program that links the codec itself (tools, benches) hands over its factory before
    // the first use.
    static void UseLinked(const ICodecModule* module);
    // The module file to load instead of the one PathFor finds (before the first use).
    static void UseModuleFile(const QString& path);
    // The module of an executable in `executableFolder`: in lib/roadlens beside the installed
    // program's bin folder when it is there, else beside the executable (the build).
    static QString PathFor(const QString& executableFolder);

    // The text shown for a module that is missing (`reason` empty) or does not load.
    static QString ErrorText(const QString& path, const QString& reason);
};
