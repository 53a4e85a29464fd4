#pragma once
// An INI file read once, on any thread, whose document then stands in for the file on the
// thread that uses it: a card's configuration is read off the window thread, and the window
// thread's profile reads of it are answered from memory, never from the card. While a Scope of
// it lives, the profile functions of that thread read exactly that path (as given) from the
// held document, and ProfileFileLook answers with the look of that read; writes are not held.

#include "PathPresence.h"

#include <QString>
#include <memory>

namespace platform {

class CIniDocument;

class CHeldProfile {
public:
    // Holds nothing: a Scope of it changes no read.
    CHeldProfile() = default;
    // Reads `file` now, as ProfileFileLook reads it: a file not there or unread holds an empty
    // document (its keys read as their defaults) and says why in Look().
    static CHeldProfile Read(const QString& file, Links links = Links::Follow);

    const QString& File() const { return m_file; }
    const PathLook& Look() const { return m_look; }

    class Scope {
    public:
        explicit Scope(const CHeldProfile& held);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        QString m_file;
        const CHeldProfile* m_before = nullptr;
    };

    // The document held for `file` on this thread, with its look; null when none is.
    static const CHeldProfile* Held(const QString& file);
    const CIniDocument& Document() const { return *m_doc; }

private:
    QString m_file;
    PathLook m_look;
    std::shared_ptr<const CIniDocument> m_doc;
};

} // namespace platform
