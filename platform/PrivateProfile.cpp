#include "PrivateProfile.h"
#include "OutputFiles.h"

#include "CHeldProfile.h"
#include "CIniDocument.h"
#include "PathPresence.h"
#include "RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Documents of the files read lately, keyed by path and checked against the file's identity
// (a stat, no open), so a settings load of hundreds of keys and every text looked up read the
// file once, and again only when it changed on disk: another program's write changes its
// size, its times (to the nanosecond) or, through a rename, its inode.
struct CachedDoc {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
    quint64 used = 0; // when last used, for the eviction
    CIniDocument doc;
};

std::mutex g_mutex; // guards the cache and serialises read-modify-write of every file
QHash<QString, CachedDoc> g_cache;
quint64 g_useClock = 0;
QHash<QString, quint64> g_reads; // reads from the disk by path
constexpr int kCacheLimit = 32;

// Writes collected by open batches of this thread, by path.
struct PendingBatch {
    CIniDocument doc;
    int depth = 0;
    bool dirty = false;
    bool usable = true; // false: the file may not be replaced, so every write fails
    bool collect = false; // the outermost batch hands its bytes over instead of writing
};
thread_local QHash<QString, PendingBatch> t_batches;

QString Key(const QString& file)
{
    // A link is followed so the file it names is updated in place of the link.
    return FileBehindLink(file);
}

bool SameIdentity(const CachedDoc& c, const struct stat& st)
{
    return c.dev == st.st_dev && c.ino == st.st_ino && c.size == st.st_size &&
           c.mtime.tv_sec == st.st_mtim.tv_sec && c.mtime.tv_nsec == st.st_mtim.tv_nsec &&
           c.ctime.tv_sec == st.st_ctim.tv_sec && c.ctime.tv_nsec == st.st_ctim.tv_nsec;
}

// Makes room by dropping the document used longest ago. Caller holds g_mutex.
void EvictLocked()
{
    auto oldest = g_cache.begin();
    for (auto it = g_cache.begin(); it != g_cache.end(); ++it)
        if (it->used < oldest->used)
            oldest = it;
    if (oldest != g_cache.end())
        g_cache.erase(oldest);
}

// A file that is there but cannot be used (too large, not a regular file, unreadable) reads as
// missing; `usable` tells a writer not to replace it, `look` (may be null) what was found: the
// file read, not there, or why it could not be read. Caller holds g_mutex.
CIniDocument LoadLocked(const QString& path, bool* usable = nullptr, PathLook* look = nullptr, bool fresh = false)
{
    PathLook found;
    auto done = [&](CIniDocument doc, bool canReplace) {
        if (usable)
            *usable = canReplace;
        if (look)
            *look = found;
        return doc;
    };
    auto failed = [&](int error, bool otherKind = false) {
        found = PathLook{};
        found.error = error;
        found.presence = otherKind ? Presence::Unreadable : PresenceOfError(error);
        found.otherKind = otherKind;
        g_cache.remove(path);
        // Only a file that is not there may be made; one that could not be read is never replaced.
        return done(CIniDocument::FromBytes({}), found.presence == Presence::NotThere);
    };
    const QByteArray native = QFile::encodeName(path);
    auto cached = fresh ? g_cache.end() : g_cache.find(path);
    if (cached != g_cache.end()) {
        // Only regular files of an allowed size are cached; the same identity is the same file.
        struct stat st{};
        if (::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && SameIdentity(*cached, st)) {
            cached->used = ++g_useClock;
            found.presence = Presence::There;
            found.regularFile = true;
            found.size = qint64(st.st_size);
            return done(cached->doc, true);
        }
    }
    // Non-blocking, so a named pipe under the name is refused by the check below, not waited on.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failed(errno);
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(error);
    }
    if (!S_ISREG(st.st_mode) || st.st_size > kMaxProfileFileSize) {
        ::close(fd);
        if (S_ISDIR(st.st_mode))
            return failed(EISDIR);
        return S_ISREG(st.st_mode) ? failed(EFBIG) : failed(EINVAL, true);
    }
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(st.st_size));
    int readError = 0;
    const qsizetype got = ReadUntilFull(fd, bytes, &readError);
    ::close(fd);
    // A read that failed part-way (a worn card) leaves the file unread, never half read: its
    // settings would show as defaults, and a write would cut off the rest of it.
    if (readError != 0) {
        failed(readError);
        found.presence = Presence::Unreadable;
        return done(CIniDocument::FromBytes({}), false);
    }
    bytes.truncate(got);
    ++g_reads[path];
    found.presence = Presence::There;
    found.regularFile = true;
    found.size = qint64(st.st_size);

    CachedDoc entry{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, ++g_useClock,
                    CIniDocument::FromBytes(bytes)};
    if (got != st.st_size)
        entry.size = -1; // changed while read: do not trust the cache next time
    if (!g_cache.contains(path) && g_cache.size() >= kCacheLimit)
        EvictLocked();
    g_cache.insert(path, entry);
    return done(entry.doc, true);
}

// Writes the document beside the file under a temporary name and renames it over the file,
// so a failure at any point leaves the old file whole. A file that holds these bytes already
// is left as it is: the rewrite and its sync would change nothing. Caller holds g_mutex.
bool SaveLocked(const QString& path, const CIniDocument& doc)
{
    const QByteArray bytes = doc.ToBytes();
    const bool replaced = ReplaceFileWhole(path, bytes);
    g_cache.remove(path);
    // The bytes written are what the file now holds: their document is cached under the
    // identity the rename gave the file (parsed as a read would), so our own write is not read
    // back. A file of another size is not ours (another program came in between): the next
    // read reads it.
    struct stat st{};
    if (replaced && bytes.size() <= kMaxProfileFileSize && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
        S_ISREG(st.st_mode) && st.st_size == bytes.size()) {
        if (g_cache.size() >= kCacheLimit)
            EvictLocked();
        g_cache.insert(path, CachedDoc{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, ++g_useClock,
                                          CIniDocument::FromBytes(bytes)});
    }
    return replaced;
}

using Outcome = CIniDocument::Change;

// Applies one change to the file, or to this thread's open batch on it. A change that leaves
// the document as it was writes nothing (a delete on a missing file creates no file).
template <typename Change>
bool Modify(const QString& file, Change change)
{
    const QString path = Key(file);
    auto batch = t_batches.find(path);
    if (batch != t_batches.end()) {
        if (!batch->usable)
            return false;
        const Outcome outcome = change(batch->doc);
        if (outcome == Outcome::Changed)
            batch->dirty = true;
        return outcome != Outcome::Refused;
    }
    std::lock_guard lock(g_mutex);
    bool usable = false;
    CIniDocument doc = LoadLocked(path, &usable);
    if (!usable)
        return false;
    switch (change(doc)) {
    case Outcome::Refused:
        return false;
    case Outcome::Unchanged:
        return true;
    case Outcome::Changed:
        break;
    }
    return SaveLocked(path, doc);
}

std::optional<QString> ReadRaw(const QString& section, const QString& key, const QString& file)
{
    if (const CHeldProfile* held = CHeldProfile::Held(file))
        return held->Document().Value(section, key);
    const QString path = Key(file);
    auto batch = t_batches.constFind(path);
    if (batch != t_batches.constEnd())
        return batch->doc.Value(section, key);
    std::lock_guard lock(g_mutex);
    return LoadLocked(path).Value(section, key);
}

QString Unquote(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def, const QString& file)
{
    if (const auto raw = ReadRaw(section, key, file))
        return Unquote(*raw);
    qsizetype end = def.size();
    while (end > 0 && def[end - 1] == u' ') // spaces only; a trailing tab stays
        --end;
    return Unquote(def.left(end));
}

int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file)
{
    const auto raw = ReadRaw(section, key, file);
    if (!raw)
        return def;
    const QString text = Unquote(*raw).trimmed();
    if (text.isEmpty())
        return def;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    unsigned base = 10;
    if (i + 1 < text.size() && text[i] == u'0') {
        const QChar p = text[i + 1];
        base = p == u'x' ? 16 : p == u'b' ? 2 : p == u'o' ? 8 : 10;
        if (base != 10)
            i += 2;
    }
    // Unsigned arithmetic: the result wraps modulo 2^32 as the system's UINT does.
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        unsigned digit = 36;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'z')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'Z')
            digit = c - u'A' + 10;
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

bool GetPrivateProfileStruct(const QString& section, const QString& key, void* data, std::size_t size,
                             const QString& file)
{
    const auto raw = ReadRaw(section, key, file);
    if (!raw || static_cast<std::size_t>(raw->size()) != 2 * (size + 1))
        return false;
    const QByteArray bytes = QByteArray::fromHex(raw->toLatin1());
    // fromHex skips bad digits, so a damaged value comes out short and is refused here.
    if (static_cast<std::size_t>(bytes.size()) != size + 1)
        return false;
    for (QChar c : *raw) {
        if (!isxdigit(c.toLatin1()))
            return false;
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += static_cast<unsigned char>(bytes[static_cast<qsizetype>(i)]);
    if ((sum & 0xFF) != static_cast<unsigned char>(bytes[static_cast<qsizetype>(size)]))
        return false;
    memcpy(data, bytes.constData(), size);
    return true;
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value, const QString& file)
{
    if (key.isNull())
        return DeletePrivateProfileSection(section, file);
    if (value.isNull())
        return DeletePrivateProfileKey(section, key, file);
    return Modify(file, [&](CIniDocument& doc) {
        return doc.SetValue(section, key, value);
    });
}

namespace {

QString StructText(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    QString text;
    text.reserve(static_cast<qsizetype>(2 * (size + 1)));
    unsigned sum = 0;
    static const char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < size; ++i) {
        text += QLatin1Char(kHex[bytes[i] >> 4]);
        text += QLatin1Char(kHex[bytes[i] & 15]);
        sum += bytes[i];
    }
    text += QLatin1Char(kHex[(sum >> 4) & 15]);
    text += QLatin1Char(kHex[sum & 15]);
    return text;
}

} // namespace

bool WritePrivateProfileStruct(const QString& section, const QString& key, const void* data, std::size_t size,
                               const QString& file)
{
    return WritePrivateProfileString(section, key, StructText(data, size), file);
}

QByteArray NewProfileStructFile(const QString& section, const QString& key, const void* data, std::size_t size)
{
    CIniDocument doc = CIniDocument::FromBytes({});
    if (doc.SetValue(section, key, StructText(data, size)) == CIniDocument::Change::Refused)
        return {};
    return doc.ToBytes();
}

bool DeletePrivateProfileKey(const QString& section, const QString& key, const QString& file)
{
    return Modify(file, [&](CIniDocument& doc) {
        return doc.RemoveKey(section, key) ? Outcome::Changed : Outcome::Unchanged;
    });
}

bool DeletePrivateProfileSection(const QString& section, const QString& file)
{
    return Modify(file, [&](CIniDocument& doc) {
        return doc.RemoveSection(section) ? Outcome::Changed : Outcome::Unchanged;
    });
}

QStringList GetPrivateProfileKeys(const QString& section, const QString& file)
{
    if (const CHeldProfile* held = CHeldProfile::Held(file))
        return held->Document().Keys(section);
    const QString path = Key(file);
    auto batch = t_batches.constFind(path);
    if (batch != t_batches.constEnd())
        return batch->doc.Keys(section);
    std::lock_guard lock(g_mutex);
    return LoadLocked(path).Keys(section);
}

QStringList GetPrivateProfileSectionNames(const QString& file)
{
    if (const CHeldProfile* held = CHeldProfile::Held(file))
        return held->Document().Sections();
    const QString path = Key(file);
    auto batch = t_batches.constFind(path);
    if (batch != t_batches.constEnd())
        return batch->doc.Sections();
    std::lock_guard lock(g_mutex);
    return LoadLocked(path).Sections();
}

CIniDocument ReadProfileDocument(const QString& file, Links links, PathLook* look)
{
    PathLook found;
    if (links == Links::Refuse)
        found = LookAtPathUnfollowed(file);
    CIniDocument doc = CIniDocument::FromBytes({});
    if (!found.link) {
        const QString path = Key(file);
        std::lock_guard lock(g_mutex);
        doc = LoadLocked(path, nullptr, &found, true);
    }
    if (look)
        *look = found;
    return doc;
}

PathLook ProfileFileLook(const QString& file, Links links)
{
    if (const CHeldProfile* held = CHeldProfile::Held(file))
        return held->Look();
    PathLook look;
    ReadProfileDocument(file, links, &look);
    return look;
}

quint64 ProfileFileReads(const QString& file)
{
    std::lock_guard lock(g_mutex);
    return g_reads.value(Key(file));
}

CProfileBatch::CProfileBatch(const QString& file) : m_file(Key(file))
{
    auto it = t_batches.find(m_file);
    if (it == t_batches.end()) {
        std::lock_guard lock(g_mutex);
        bool usable = false;
        CIniDocument doc = LoadLocked(m_file, &usable);
        it = t_batches.insert(m_file, PendingBatch{std::move(doc), 0, false, usable});
    }
    ++it->depth;
}

CProfileBatch::CProfileBatch(const QString& file, Collect collect) : m_file(Key(file))
{
    auto it = t_batches.find(m_file);
    if (it == t_batches.end()) {
        PendingBatch pending;
        pending.collect = true;
        if (collect == Collect::File) {
            std::lock_guard lock(g_mutex);
            pending.doc = LoadLocked(m_file, &pending.usable);
        } else {
            pending.doc = CIniDocument::FromBytes({});
        }
        it = t_batches.insert(m_file, pending);
    }
    ++it->depth;
}

std::optional<QByteArray> CProfileBatch::Collected()
{
    if (m_committed)
        return m_collected;
    m_committed = true;
    auto it = t_batches.find(m_file);
    if (it == t_batches.end())
        return m_collected;
    if (it->usable) {
        m_collected = it->doc.ToBytes();
        m_result = true;
    }
    if (--it->depth == 0)
        t_batches.erase(it);
    return m_collected;
}

CProfileBatch::~CProfileBatch()
{
    Commit();
}

bool CProfileBatch::Commit()
{
    if (m_committed)
        return m_result;
    m_committed = true;
    auto it = t_batches.find(m_file);
    if (it == t_batches.end())
        return m_result = false;
    if (--it->depth > 0)
        return m_result = it->usable; // the outermost batch on this file writes
    const PendingBatch pending = *it;
    t_batches.erase(it);
    if (!pending.usable)
        return m_result = false;
    if (!pending.dirty || pending.collect) // a collecting batch's writer writes the file
        return m_result = true;
    std::lock_guard lock(g_mutex);
    return m_result = SaveLocked(m_file, pending.doc);
}

} // namespace platform
