// The trace record as a listener on the runtime socket receives it, and the cases where no
// one listens.
#include "common/core/TraceLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A viewer bound at the trace socket for the life of the object.
class Listener {
public:
    // Any socket file left at the path is removed first, because bind fails on a path that already
    // exists.
    Listener()
    {
        const QByteArray path = QFile::encodeName(TraceLogSocketPath());
        ::unlink(path.constData());
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // qstrncpy stops one byte short of sun_path's size and always ends the copy with a zero,
        // so a longer path would be cut.
        qstrncpy(a.sun_path, path.constData(), sizeof a.sun_path);
        // Each test checks Bound() before it expects records, so a failed socket or bind shows up
        // as a failed assertion rather than as an empty Next().
        m_bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // After destruction no socket file is left behind; the stale-socket case in NobodyListening
    // makes one on purpose by binding and closing without unlink.
    ~Listener()
    {
        ::close(m_fd);
        ::unlink(QFile::encodeName(TraceLogSocketPath()).constData());
    }
    bool Bound() const { return m_bound; }

    // The next datagram, or an empty array when none is waiting.
    QByteArray Next()
    {
        // 65536 bytes is far more than the 12292 bytes Decode reads, so a whole record fits in one
        // read.
        QByteArray buffer(65536, '\0');
        // MSG_DONTWAIT makes recv fail at once when nothing is queued, which gives the empty array
        // instead of a wait.
        const ssize_t n = ::recv(m_fd, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT);
        return n < 0 ? QByteArray() : buffer.left(int(n));
    }

private:
    int m_fd = -1;
    bool m_bound = false;
};

// A text field: UTF-16 up to its terminator; every byte after the terminator must be zero.
QString Field(const QByteArray& record, int offset, int bytes, bool* zeroTail)
{
    // Reads `bytes` bytes from `offset` with no bounds check, so the record must reach offset +
    // bytes.
    const auto* p = reinterpret_cast<const uchar*>(record.constData()) + offset;
    QString text;
    int i = 0;
    // Takes 2-byte little-endian units while a whole unit fits: a 2048-byte field gives at most
    // 1024 units.
    for (; i + 1 < bytes; i += 2) {
        const quint16 unit = qFromLittleEndian<quint16>(p + i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    *zeroTail = i + 1 < bytes;  // a terminator was found inside the field
    // Starts at the terminator itself, which is zero, and checks every remaining byte.
    for (int j = i; j < bytes; ++j)
        if (p[j] != 0)
            *zeroTail = false;
    return text;
}

struct Decoded {
    int level;
    QString app, location, message, category;
    bool zeroTails = true;
};

// Record layout: an int32 level at 0, then app (2048 bytes) at 4, location (2048) at 2052, message
// (4096) at 4100 and category (4096) at 8196, ending at 12292.
Decoded Decode(const QByteArray& r)
{
    Decoded d;
    // `ok` is reused for each field and folded into zeroTails, so one bad field makes zeroTails
    // false.
    bool ok = true;
    d.level = qFromLittleEndian<qint32>(r.constData());
    d.app = Field(r, 4, 2048, &ok);
    d.zeroTails &= ok;
    d.location = Field(r, 2052, 2048, &ok);
    d.zeroTails &= ok;
    d.message = Field(r, 4100, 4096, &ok);
    d.zeroTails &= ok;
    d.category = Field(r, 8196, 4096, &ok);
    d.zeroTails &= ok;
    return d;
}

} // namespace

TEST(TraceLog, NobodyListening)
{
    const QByteArray path = QFile::encodeName(TraceLogSocketPath());
    // An empty path would make the unlink and bind below pointless.
    ASSERT_FALSE(path.isEmpty());
    ::unlink(path.constData());
    // 0 means the record was not taken: no socket file exists at all.
    EXPECT_EQ(TraceLog(LogLocation(__LINE__, __FILE__), "no file %d", 1), 0);

    // A socket file left behind by a viewer that has gone.
    { Listener gone; ASSERT_TRUE(gone.Bound()); }
    {
        // This socket is bound and then closed without unlink, which leaves a socket file with no
        // receiver behind it.
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        qstrncpy(a.sun_path, path.constData(), sizeof a.sun_path);
        // The bind succeeds because the Listener's destructor unlinked the path.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::close(fd);
    }
    EXPECT_EQ(TraceLog(LogLocation(__LINE__, __FILE__), "stale socket"), 0);
    ::unlink(path.constData());
}

TEST(TraceLog, RecordAsReceived)
{
    Listener viewer;
    ASSERT_TRUE(viewer.Bound());

    LogLocation plain(553, ".\\Main.cpp");
    // 1 means one datagram was delivered; the non-ASCII text must come back whole in the UTF-16
    // message field.
    EXPECT_EQ(TraceLog(plain, "opened %s in %d ms", "Tür/0001.mdt", 12), 1);
    QByteArray r = viewer.Next();
    // Every datagram is a full fixed-size record, whatever the length of its texts.
    ASSERT_EQ(r.size(), kTraceRecordSize);
    Decoded d = Decode(r);
    EXPECT_EQ(d.level, 0);
    EXPECT_EQ(d.app, QCoreApplication::applicationName());
    EXPECT_FALSE(d.app.isEmpty());
    EXPECT_EQ(d.location, QStringLiteral("553 line in .\\Main.cpp"));
    EXPECT_EQ(d.message, QStringLiteral("opened Tür/0001.mdt in 12 ms"));
    EXPECT_EQ(d.category, QString());
    // Each of the four fields ends in a terminator followed only by zero bytes.
    EXPECT_TRUE(d.zeroTails);

    LogLocation tagged(7, "Codec.cpp");
    tagged.level = 3;
    tagged.category = u"decoder";
    EXPECT_EQ(TraceLog(tagged, "%s", "x"), 1);
    d = Decode(viewer.Next());
    EXPECT_EQ(d.level, 3);
    EXPECT_EQ(d.category, QStringLiteral("decoder"));
    // A second Next() finds nothing, so each call sent exactly one datagram.
    EXPECT_TRUE(viewer.Next().isEmpty());  // one datagram per call
}

TEST(TraceLog, LongTextsAreCut)
{
    Listener viewer;
    ASSERT_TRUE(viewer.Bound());
    const QByteArray longFile(600, 'f');
    const std::u16string longCategory(5000, u'c');
    // A pair of surrogates straddling the message limit is dropped whole.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x9A\x97");
    // The 1023 'a' units put the pair's first unit at index 1023 and its second at 1024, across
    // the 1024-unit message limit, so both are dropped and 1023 remain.
    const QByteArray straddling = QByteArray(1023, 'a') + emoji.toUtf8();

    const struct {
        const char* what;
        QByteArray message;
        const char* file;
        const char16_t* category;
        int messageChars, locationChars, categoryChars;
    } cases[] = {
        {"3000-character message", QByteArray(3000, 'm'), "a.cpp", nullptr, 1024, 15, 0},
        {"600-character file name", "m", longFile.constData(), nullptr, 1, 10 + 511, 0},
        {"5000-character category", "m", "a.cpp", longCategory.c_str(), 1, 15, 2047},
        {"surrogate pair at the limit", straddling, "a.cpp", nullptr, 1023, 15, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogLocation where(1, c.file);
        where.category = c.category;
        ASSERT_EQ(TraceLog(where, "%s", c.message.constData()), 1);
        const QByteArray r = viewer.Next();
        ASSERT_EQ(r.size(), kTraceRecordSize);
        const Decoded d = Decode(r);
        EXPECT_EQ(d.message.size(), c.messageChars);
        EXPECT_EQ(d.location.size(), c.locationChars);
        EXPECT_EQ(d.category.size(), c.categoryChars);
        EXPECT_TRUE(d.zeroTails);
        // No lone first half of a pair is left at the message's end.
        EXPECT_FALSE(d.message.endsWith(emoji.at(0)));
    }
}

// A viewer that stops reading fills its queue; further messages are dropped at once.
TEST(TraceLog, FullQueueNeverBlocks)
{
    Listener viewer;
    ASSERT_TRUE(viewer.Bound());
    int accepted = 0, dropped = 0;
    // The loop ends at the first refused record, so a full queue gives exactly one drop; 5000
    // bounds the flood, and a call that blocked would hang the test.
    for (int i = 0; i < 5000 && dropped == 0; ++i)
        (TraceLog(LogLocation(__LINE__, __FILE__), "flood %d", i) ? accepted : dropped)++;
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(dropped, 1);
}

TEST(TraceLog, RecordAsOneLine)
{
    Listener viewer;
    ASSERT_TRUE(viewer.Bound());
    // 89 ms is printed as ".089" in the line.
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    const QString app = QCoreApplication::applicationName();

    ASSERT_EQ(TraceLog(LogLocation(553, ".\\Main.cpp"), "opened %s", "a.mdt"), 1);
    // At level 0 with no category, neither "(level N)" nor "[category]" appears.
    EXPECT_EQ(TraceRecordLine(viewer.Next(), at), QStringLiteral("2026-03-04 05:06:07.089 %1 .\\Main.cpp:553: opened a.mdt").arg(app));

    LogLocation tagged(7, "Codec.cpp");
    tagged.level = 3;
    tagged.category = u"decoder";
    ASSERT_EQ(TraceLog(tagged, "late"), 1);
    const QByteArray record = viewer.Next();
    EXPECT_EQ(TraceRecordLine(record, at), QStringLiteral("2026-03-04 05:06:07.089 %1 Codec.cpp:7: (level 3) [decoder] late").arg(app));

    ASSERT_EQ(TraceLog(LogLocation(1, "a.cpp"), "two\nlines\n"), 1);
    // The inner line break becomes the two characters \n and the trailing one is dropped.
    EXPECT_EQ(TraceRecordLine(viewer.Next(), at), QStringLiteral("2026-03-04 05:06:07.089 %1 a.cpp:1: two\\nlines").arg(app));

    // Anything but a whole record is no line.
    EXPECT_TRUE(TraceRecordLine(record.left(kTraceRecordSize - 1), at).isEmpty());
    // One byte more than a record, one byte less, or no bytes all give an empty line.
    EXPECT_TRUE(TraceRecordLine(record + '\0', at).isEmpty());
    EXPECT_TRUE(TraceRecordLine(QByteArray(), at).isEmpty());
}

TEST(TraceLog, StandardErrorWhenAsked)
{
    // No socket file, so no viewer can take the record.
    const QByteArray path = QFile::encodeName(TraceLogSocketPath());
    ::unlink(path.constData());
    // The variable's state is saved here and put back after the loop.
    const bool had = qEnvironmentVariableIsSet(kTraceStderrVariable);
    const QByteArray old = qgetenv(kTraceStderrVariable);
    const struct {
        const char* value;  // null: unset
        bool written;
    } cases[] = {{nullptr, false}, {"0", false}, {"", false}, {"1", true}, {"yes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            qputenv(kTraceStderrVariable, c.value);
        else
            qunsetenv(kTraceStderrVariable);
        testing::internal::CaptureStderr();
        // No viewer: the line on standard error does not count as taken.
        EXPECT_EQ(TraceLog(LogLocation(42, "Pane.cpp"), "frame %d late", 9), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.written) {
            // What comes before " Pane.cpp:42:" is not checked.
            EXPECT_NE(err.find(" Pane.cpp:42: frame 9 late\n"), std::string::npos) << err;
            // Exactly one line is written for one call.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
    if (had)
        qputenv(kTraceStderrVariable, old);
    else
        qunsetenv(kTraceStderrVariable);
}
