// The INI engine against the behaviour the settings, the recorder's configuration files and
// the exchange files rely on.

#include "platform/PrivateProfile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testenv::ReadAll;
using testenv::WriteAll;

namespace {

// Wraps GetPrivateProfileString for UTF-8 literals. The default "<default>" cannot occur as a
// value in these files, so a test can tell a key that was not found from one whose value is empty.
QString Str(const char* section, const char* key, const QString& file, const char* def = "<default>")
{
    return GetPrivateProfileString(QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(def), file);
}

// Shared starting bytes for several tests. Count appears twice, and "[device]" repeats "[Device]"
// in another case. "Title" holds quoted spaces, "Url" holds "=" characters, one line has no "=",
// and "Mismatched" has unlike quotes. The first [Device] section and the first Count are the ones
// that get read and updated.
const char kSample[] =
    "; written by the recorder\r\n"
    "[Device]\r\n"
    "Title = \"  Front cam  \"\r\n"
    "Count=12abc\r\n"
    "Count=99\r\n"
    "Letters=abc\r\n"
    "Empty=\r\n"
    "Blank=   \r\n"
    "Neg=-42\r\n"
    "Url=http://host/a=b?c=d\r\n"
    "Key With Spaces = v s\r\n"
    "Single='x'\r\n"
    "Mismatched=\"x'\r\n"
    "junk line without equals\r\n"
    "\r\n"
    "[device]\r\n"
    "Count=7\r\n"
    "Only=second\r\n"
    "[Other]\r\n"
    "A=1\r\n";

} // namespace

// Each lookup below runs against kSample exactly as written, so every expected value follows from
// the bytes above.
TEST(PrivateProfile, ReadsAsTheProfileFunctionsDo)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    ASSERT_TRUE(WriteAll(file, kSample));

    // Title's raw value `"  Front cam  "` is trimmed first and then loses one pair of quotes, so
    // the inner spaces survive. Mismatched keeps both of its different quote characters. Only
    // exists solely in the second [device] section, so it gives the default.
    struct Case { const char* section; const char* key; const char* expect; } strings[] = {
        {"DEVICE", "title", "  Front cam  "},          // case ignored, trimmed, one pair of quotes off
        {"Device", "Url", "http://host/a=b?c=d"},       // "=" inside a value
        {"Device", "key with spaces", "v s"},
        {"Device", "Empty", ""},
        {"Device", "Single", "x"},
        {"Device", "Mismatched", "\"x'"},
        {"Device", "Only", "<default>"},                // a second section of the same name is not read
        {"Device", "junk line without equals", "<default>"},
        {"Missing", "A", "<default>"},
        {"Other", "a", "1"},
    };
    for (const auto& c : strings)
        EXPECT_EQ(Str(c.section, c.key, file), QString::fromUtf8(c.expect)) << c.section << "/" << c.key;

    // Count comes from "12abc", read up to the first non-digit. Letters has no digits and gives 0
    // rather than the default. Empty and Blank have nothing after trimming, so they take the
    // default, like a missing key.
    struct IntCase { const char* key; int expect; } ints[] = {
        {"Count", 12},   // first of duplicate keys, leading number
        {"Letters", 0},  // no number at all
        {"Empty", -5}, {"Blank", -5}, {"Missing", -5}, // default
        {"Neg", -42},
    };
    for (const auto& c : ints)
        EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("Device"), QString::fromUtf8(c.key), -5, file), c.expect) << c.key;

    // A file that does not exist is not an error for a read. The caller's default comes back.
    EXPECT_EQ(Str("A", "B", dir.File(QStringLiteral("absent.ini"))), QStringLiteral("<default>"));
}

// Each value is the only key of a one-line section, so the number alone decides the result.
TEST(PrivateProfile, IntegersReadAsTheProfileFunctionReadsThem)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    // Parsing stops at the first character that does not belong to the number: "0b102" reads
    // "0b10" as 2, and "0XF" stops at the capital X after "0". Results wrap modulo 2^32 into a
    // signed int, so 99999999999 - 23 * 4294967296 = 1215752191. An empty value after the quotes
    // are removed gives the default, -5.
    struct Case { const char* value; int expect; } cases[] = {
        {"0x10", 16}, {"0x1fZ", 31}, {"0XF", 0},  // lower-case x only
        {"0b101", 5}, {"0b102", 2}, {"0o17", 15}, {"0o8", 0}, {"0x", 0},
        {"010", 10},                              // no octal without "0o"
        {"-0x10", -16}, {"+5", 5}, {"-", 0},
        {"4294967295", -1}, {"4294967296", 0}, {"99999999999", 1215752191}, // modulo 2^32
        {"-2147483649", 2147483647}, {"2147483648", INT32_MIN}, {"0xFFFFFFFF", -1},
        {"\"42\"", 42}, {"'-7'", -7}, {"\" 12 \"", 12},  // quotes removed first
        {"\"\"", -5}, {"x1", 0},
    };
    for (const auto& c : cases) {
        // The file is rewritten with the next value before each read.
        ASSERT_TRUE(WriteAll(file, QByteArray("[S]\r\nK=") + c.value + "\r\n"));
        EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("S"), QStringLiteral("K"), -5, file), c.expect) << c.value;
    }
}

// These cases pin how headers, comment lines, line ends and caller-given names are matched.
TEST(PrivateProfile, NamesLinesAndHeadersReadAsTheProfileFunctionsDo)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    // Each row is a whole file, the names asked for, and the expected result. "<default>" marks
    // the cases that find nothing.
    struct Case { const char* bytes; const char* section; const char* key; const char* expect; } cases[] = {
        // Names given by the caller are trimmed.
        {"[Sec One]\r\nk=1\r\n", " Sec One ", "k", "1"},
        {"[Sec One]\r\nk=1\r\n", "\tsec one\t", " K\t", "1"},
        // Only ";" starts a comment.
        {"[S]\r\n#k=1\r\n", "S", "#k", "1"},
        {"[S]\r\n  ;k=1\r\n", "S", ";k", "<default>"},
        // A lone CR ends a line.
        {"[S]\r\nb=2\rc=3\r\n", "S", "b", "2"},
        {"[S]\rb=2\rc=3", "S", "c", "3"},
        // "[" without "]" is a key line of the current section; a key without "=" has no value.
        {"[a]\r\n[b\r\nk=1\r\n", "a", "k", "1"},
        {"[a]\r\n[b\r\nk=1\r\n", "b", "k", "<default>"},
        {"[a]\r\n[b=2\r\n", "a", "[b", "2"},
        {"[a]\r\n [b = x y\r\n", "a", "[b", "x y"},
        {"[a]\r\n[b\r\n", "a", "[b", "<default>"},
        // A header's name runs to the last "]".
        {"[c]]\r\nk=1\r\n", "c]", "k", "1"},
        {"[c]]\r\nk=1\r\n", "c", "k", "<default>"},
        {"[e]x] ; note\r\nk=1\r\n", "e]x", "k", "1"},
        // An empty section name cannot be reached.
        {"[ ]\r\nk=1\r\n", "", "k", "<default>"},
        {"[]\r\nk=1\r\n", " ", "k", "<default>"},
        // Left as today: keys before the first header, a key without a name.
        {"k=1\r\n[S]\r\n", "", "k", "<default>"},
        {"[S]\r\n=1\r\n", "S", "", "<default>"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteAll(file, c.bytes));
        EXPECT_EQ(Str(c.section, c.key, file), QString::fromUtf8(c.expect)) << c.bytes << " " << c.section << "/" << c.key;
    }

    // One file mixes these rules. "[ ]" names an unreachable section and is left out of the list.
    // "[c]]" reads as "c]". "#a" and "[b" are keys of c], and the lone CR splits "b=2" from "c=3".
    ASSERT_TRUE(WriteAll(file, "[ ]\r\nk=1\r\n[c]]\r\n#a=1\r\n[b\r\nb=2\rc=3\r\n"));
    // The listing holds only reachable section names, so the blank "[ ]" header does not show.
    EXPECT_EQ(GetPrivateProfileSectionNames(file), QStringList({"c]"}));
    // The section name is trimmed and matched without case, and the keys come back in file order.
    EXPECT_EQ(GetPrivateProfileKeys(QStringLiteral(" C] "), file), QStringList({"#a", "[b", "b", "c"}));
    EXPECT_EQ(GetPrivateProfileKeys(QStringLiteral(" "), file), QStringList());

    // The default loses trailing spaces (not tabs), then one pair of enclosing quotes.
    struct Def { const char* def; const char* expect; } defaults[] = {
        {"\"a b\"  ", "a b"}, {"'q'", "q"}, {"x\t", "x\t"}, {"\"q\" \t", "\"q\" \t"}, {"  x  ", "  x"},
        {"\"\"x\"\"", "\"x\""},
    };
    // For "\"q\" \t" the last character is a tab, so no space is trimmed, the quotes do not
    // enclose the text, and the default stays whole.
    for (const auto& d : defaults)
        EXPECT_EQ(Str("S", "absent", file, d.def), QString::fromUtf8(d.expect)) << d.def;
}

// Writes and deletes must find the same trimmed, case-blind names that reads find. They must also
// leave lines they cannot parse in place.
TEST(PrivateProfile, WritesFindTrimmedNamesAndKeepBrokenLines)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    using Op = std::function<bool()>;
    const QString s = QStringLiteral("S");
    // nullptr: no file, before or after.
    struct Case { const char* before; Op op; bool ok; const char* after; } cases[] = {
        {"[New]\r\nk=1\r\n", [&] { return WritePrivateProfileString(" new ", "\tK ", "v", file); }, true,
         "[New]\r\nk=v\r\n"},
        {nullptr, [&] { return WritePrivateProfileString("S", "#k", "1", file); }, true, "[S]\r\n#k=1\r\n"},
        {"[c]]\r\nk=1\r\n", [&] { return WritePrivateProfileString("c]", "k", "2", file); }, true,
         "[c]]\r\nk=2\r\n"},
        {nullptr, [&] { return WritePrivateProfileString("e]x", "k", "v", file); }, true, "[e]x]\r\nk=v\r\n"},
        {"[S]\rb=2\rc=3", [&] { return WritePrivateProfileString("S", "d", "4", file); }, true,
         "[S]\rb=2\rc=3\rd=4\r"},
        {"[a]\r\n[b\r\nk=1\r\n", [&] { return WritePrivateProfileString("a", "j", "2", file); }, true,
         "[a]\r\n[b\r\nk=1\r\nj=2\r\n"},
        {"[ ]\r\nk=1\r\n", [&] { return WritePrivateProfileString(" ", "k", "2", file); }, false,
         "[ ]\r\nk=1\r\n"},
        {"[S]\r\nk=1\r\nj=2\r\n", [&] { return DeletePrivateProfileKey(" s ", " K ", file); }, true,
         "[S]\r\nj=2\r\n"},
        {"[S]\r\nk=1\r\n[T]\r\n", [&] { return DeletePrivateProfileSection("\ts", file); }, true, "[T]\r\n"},
        // A delete on a missing file creates none.
        {nullptr, [&] { return DeletePrivateProfileKey(s, s, file); }, true, nullptr},
        {nullptr, [&] { return DeletePrivateProfileSection(s, file); }, true, nullptr},
        {nullptr, [&] { return WritePrivateProfileString(s, s, QString(), file); }, true, nullptr},
        {nullptr, [&] { return WritePrivateProfileString(s, QString(), QString(), file); }, true, nullptr},
        {nullptr, [&] { CProfileBatch batch(file); return DeletePrivateProfileKey(s, s, file) && batch.Commit(); },
         true, nullptr},
    };
    // Row numbers identify failing cases in the messages, since the ops are lambdas.
    int row = 0;
    for (const auto& c : cases) {
        // The file is cleared first, so a row whose `before` is nullptr really starts without one.
        QFile::remove(file);
        if (c.before) {
            ASSERT_TRUE(WriteAll(file, c.before));
        }
        EXPECT_EQ(c.op(), c.ok) << "row " << row;
        if (c.after)
            EXPECT_EQ(ReadAll(file), QByteArray(c.after)) << "row " << row;
        else
            EXPECT_FALSE(QFile::exists(file)) << "row " << row;
        ++row;
    }
    // A section name written with "]" reads back by the same rule.
    QFile::remove(file);
    // Writing "a]" makes the header "[a]]". "a" is a different section, so the second write
    // appends its own header instead of reusing the first one.
    ASSERT_TRUE(WritePrivateProfileString("a]", "k", "1", file));
    ASSERT_TRUE(WritePrivateProfileString("a", "k", "2", file));
    EXPECT_EQ(ReadAll(file), QByteArray("[a]]\r\nk=1\r\n[a]\r\nk=2\r\n"));
    EXPECT_EQ(Str("a]", "k", file), QStringLiteral("1"));
    EXPECT_EQ(GetPrivateProfileSectionNames(file), QStringList({"a]", "a"}));
}

// The size check sits exactly at kMaxProfileFileSize. A file of that size is read, and one byte
// more makes it unreadable and unwritable.
TEST(PrivateProfile, AFileAboveTheLimitReadsAsMissingAndIsNeverRewritten)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("big.ini"));
    const QByteArray head("[S]\r\nK=1\r\n");
    // The head plus newlines make the file exactly kMaxProfileFileSize bytes. The padding lines
    // are empty and do not change what the head says.
    QByteArray bytes = head + QByteArray(kMaxProfileFileSize - head.size(), '\n');
    ASSERT_TRUE(WriteAll(file, bytes));
    EXPECT_EQ(Str("S", "K", file), QStringLiteral("1")) << "at the limit: read";

    // One byte over the limit. Every read now gives its default, and every write, delete and batch
    // is refused.
    bytes.append('\n');
    ASSERT_TRUE(WriteAll(file, bytes));
    EXPECT_EQ(Str("S", "K", file), QStringLiteral("<default>"));
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("S"), QStringLiteral("K"), -5, file), -5);
    EXPECT_EQ(GetPrivateProfileSectionNames(file), QStringList());
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", file));
    EXPECT_FALSE(DeletePrivateProfileKey("S", "K", file));
    EXPECT_FALSE(DeletePrivateProfileSection("S", file));
    {
        CProfileBatch batch(file);
        EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", file));
        EXPECT_FALSE(batch.Commit());
    }
    // The refused writes, including the batch commit, left every byte of the oversize file as it
    // was.
    EXPECT_EQ(ReadAll(file), bytes);
}

// A named pipe under a settings file's name would block an ordinary open for ever.
TEST(PrivateProfile, ANamedPipeReadsAsMissingAndIsNeverReplaced)
{
    // The reads must return at once with defaults rather than wait on the pipe.
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("pipe.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    EXPECT_EQ(Str("S", "K", file), QStringLiteral("<default>"));
    EXPECT_EQ(GetPrivateProfileSectionNames(file), QStringList());
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", file));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The refused write did not put a regular file in the pipe's place.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// An update rewrites only the matching line and appends only what is new. Everything else in
// kSample keeps its place.
TEST(PrivateProfile, UpdateKeepsCommentsOrderAndUnknownLines)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    ASSERT_TRUE(WriteAll(file, kSample));

    // The names are given in another case. The first Count line of the first [Device] section is
    // rewritten, keeping the file's own spelling "Count". The later "Count=99" and the second
    // [device] section stay as they are.
    ASSERT_TRUE(WritePrivateProfileString("device", "COUNT", "5", file));
    // B is new, so it lands after the last line of [Other], which is the end of the file.
    ASSERT_TRUE(WritePrivateProfileString("Other", "B", "2", file));
    // A missing section is appended at the end, with its header and key.
    ASSERT_TRUE(WritePrivateProfileString("New", "K", "v", file));

    QByteArray expected = kSample;
    expected.replace("Count=12abc", "Count=5");  // first match, spelling of the file kept
    expected.replace("A=1\r\n", "A=1\r\nB=2\r\n[New]\r\nK=v\r\n");
    EXPECT_EQ(ReadAll(file), expected);
}

// Deleting a key removes its line. Deleting a section removes its header and every line up to the
// next header.
TEST(PrivateProfile, DeletesKeysAndSections)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    ASSERT_TRUE(WriteAll(file, "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n[C]\r\nw=4\r\n"));

    // A null QString value, not an empty one, removes the key x. Only the line "x=1" goes.
    ASSERT_TRUE(WritePrivateProfileString("a", "X", QString(), file)); // null value deletes the key
    // A null key removes section b and its line z=3. The blank line before "[B]" still belongs to
    // [A] and stays.
    ASSERT_TRUE(WritePrivateProfileString("b", QString(), QString(), file)); // null key deletes the section
    // Deleting a key that does not exist still succeeds and changes nothing.
    ASSERT_TRUE(DeletePrivateProfileKey("C", "absent", file));
    EXPECT_EQ(ReadAll(file), QByteArray("[A]\r\ny=2\r\n\r\n[C]\r\nw=4\r\n"));
    EXPECT_EQ(GetPrivateProfileSectionNames(file), QStringList({"A", "C"}));
}

// A file created by a write is UTF-8 with CRLF line ends, with no byte-order mark.
TEST(PrivateProfile, CreatesFileAndSectionAsUtf8WithCrlf)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("new.ini"));
    ASSERT_TRUE(WritePrivateProfileString("GUI", "NAME", QStringLiteral("Café"), file));
    ASSERT_TRUE(WritePrivateProfileString("GUI", "EMPTY", QStringLiteral(""), file));
    EXPECT_EQ(ReadAll(file), QByteArray("[GUI]\r\nNAME=Caf\xC3\xA9\r\nEMPTY=\r\n"));
    // An empty value written as "EMPTY=" reads back as empty, not as the default.
    EXPECT_EQ(Str("gui", "empty", file), QString());
}

// Texts that would add a line, hide the "=" split, or start a header or comment line are refused
// before any file is made.
TEST(PrivateProfile, RefusesTextsThatWouldBreakLines)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "a\r\n[Evil]\r\nx=1", file));
    EXPECT_FALSE(WritePrivateProfileString("S", "K=1", "v", file));
    EXPECT_FALSE(WritePrivateProfileString("[S", "K", "v", file));
    EXPECT_FALSE(WritePrivateProfileString("S", "[K", "v", file));
    EXPECT_FALSE(WritePrivateProfileString("S", ";K", "v", file));
    EXPECT_FALSE(QFile::exists(file));
}

// A value of 65536 characters is written and read back whole, so no line length limit applies at
// that size.
TEST(PrivateProfile, LongValues)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    const QString big(64 * 1024, QLatin1Char('x'));
    ASSERT_TRUE(WritePrivateProfileString("S", "BIG", big, file));
    EXPECT_EQ(Str("S", "BIG", file), big);
}

// A structure is stored as hex of its bytes plus a one-byte checksum. Reading it back checks the
// length, the digits and the sum.
TEST(PrivateProfile, StructuresCarryAChecksum)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    // The ints are laid out in memory order, so on a little-endian host 10 gives 0A000000 and -20
    // gives ECFFFFFF. The bytes sum to 10+236+765+44+1+765+127 = 1948, and 1948 mod 256 = 156,
    // which is 0x9C.
    const int rect[4] = {10, -20, 300, 0x7FFFFFFF};
    ASSERT_TRUE(WritePrivateProfileStruct("GUI", "RECT", rect, sizeof rect, file));
    // Upper-case hex of every byte, then the sum of the bytes modulo 256.
    EXPECT_EQ(Str("GUI", "RECT", file), QStringLiteral("0A000000ECFFFFFF2C010000FFFFFF7F" "9C"));

    int back[4] = {};
    ASSERT_TRUE(GetPrivateProfileStruct("GUI", "RECT", back, sizeof back, file));
    EXPECT_EQ(0, memcmp(rect, back, sizeof rect));

    // Each damaged value is stored as a plain string and must fail the structure read.
    const struct { const char* value; } damaged[] = {
        {"0A000000ECFFFFFF2C010000FFFFFF7F9D"},   // wrong checksum
        {"0A000000ECFFFFFF2C010000FFFFFF7F"},     // too short
        {"0A000000ECFFFFFF2C010000FFFFFF7F9C9C"}, // too long
        {"0A000000ECFFFFFF2C010000FFFFFF7G9C"},   // not hex
    };
    for (const auto& d : damaged) {
        ASSERT_TRUE(WritePrivateProfileString("GUI", "RECT", QString::fromLatin1(d.value), file));
        int untouched[4] = {1, 2, 3, 4};
        // A failed read must leave the caller's buffer as it was, which is checked through its
        // first element.
        EXPECT_FALSE(GetPrivateProfileStruct("GUI", "RECT", untouched, sizeof untouched, file)) << d.value;
        EXPECT_EQ(untouched[0], 1);
    }
    int none[4] = {};
    // A missing key also fails, and it does not fill the buffer with anything.
    EXPECT_FALSE(GetPrivateProfileStruct("GUI", "ABSENT", none, sizeof none, file));
}

// A writer that makes such a file itself under a temporary name gets the bytes the profile
// engine writes into a new file.
TEST(PrivateProfile, NewStructFileHasTheBytesOfAFirstWrite)
{
    // The mask holds 1024 bytes of i * 7, truncated to a byte, so the hex is long and varied.
    // NewProfileStructFile must equal a first write into a missing file, byte for byte.
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("m.ini"));
    std::array<unsigned char, 1024> mask{};
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(WritePrivateProfileStruct("GUI", "MOSAIC", mask.data(), mask.size(), file));
    EXPECT_EQ(NewProfileStructFile("GUI", "MOSAIC", mask.data(), mask.size()), ReadAll(file));
}

// A file that starts with the FF FE mark is read as UTF-16LE. It is written back with the mark and
// in the same encoding.
TEST(PrivateProfile, Utf16FileStaysUtf16)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("id.ini"));
    const QString text = QStringLiteral("[SET]\r\nNAME=차량 1\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    // The text's UTF-16 units follow the two-byte mark.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ASSERT_TRUE(WriteAll(file, bytes));

    EXPECT_EQ(Str("set", "name", file), QStringLiteral("차량 1"));
    ASSERT_TRUE(WritePrivateProfileString("SET", "OTHER", QStringLiteral("é"), file));

    const QString updated = QStringLiteral("[SET]\r\nNAME=차량 1\r\nOTHER=é\r\n");
    QByteArray expected("\xFF\xFE", 2);
    expected.append(reinterpret_cast<const char*>(updated.utf16()), updated.size() * 2);
    EXPECT_EQ(ReadAll(file), expected);
}

// UTF-16 without a byte-order mark, in either byte order, where the bytes can be nothing else:
// read, and written back in its own encoding without a mark being added.
TEST(PrivateProfile, Utf16WithoutAMarkIsReadAndKept)
{
    // Both byte orders run through the same read and batch write. The result must equal the
    // updated text encoded the same way, with no mark.
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("setting.ini"));
    const QString text = QStringLiteral("; card\r\n[SET]\r\nNAME=\uAC00\uC0AC 1\r\n[b\r\nK=7\r\n");
    const QString updated = QStringLiteral("; card\r\n[SET]\r\nNAME=\uAC00\uC0AC 1\r\n[b\r\nK=8\r\nNEW=\u00E9\r\n");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        SCOPED_TRACE(encoding == QStringConverter::Utf16LE ? "LE" : "BE");
        ASSERT_TRUE(WriteAll(file, QStringEncoder(encoding)(text)));
        EXPECT_EQ(Str("set", "name", file), QStringLiteral("\uAC00\uC0AC 1"));
        EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("SET"), QStringLiteral("K"), 0, file), 7);
        // "[b" has no closing bracket, so it is a key of SET. That is why K is still found in SET
        // after it.
        EXPECT_EQ(GetPrivateProfileKeys(QStringLiteral("SET"), file), QStringList({"NAME", "[b", "K"}));
        {
            // The batch gathers both writes, and the commit writes them in the file's detected
            // encoding.
            CProfileBatch batch(file);
            ASSERT_TRUE(WritePrivateProfileString("SET", "K", "8", file));
            ASSERT_TRUE(WritePrivateProfileString("SET", "NEW", QStringLiteral("\u00E9"), file));
            ASSERT_TRUE(batch.Commit());
        }
        EXPECT_EQ(ReadAll(file), QByteArray(QStringEncoder(encoding)(updated)));
    }

    // What cannot be UTF-16 is not taken for it: an odd count of bytes, a zero character, or
    // no byte order whose units are mostly ASCII. Such files read as unreadable text.
    const QByteArray odd = QByteArray(QStringEncoder(QStringConverter::Utf16LE)(QStringLiteral("[S]\r\nK=1\r\n"))) + 'x';
    // The trailing zero unit rules out UTF-16 here.
    const QByteArray zeroChar = QByteArray(QStringEncoder(QStringConverter::Utf16LE)(QStringLiteral("[S]\r\nK=1"))) + QByteArray(2, '\0');
    // The first units look like UTF-16LE, but the bytes after them fit neither byte order as
    // mostly ASCII.
    const QByteArray binary("\x01\x00\x02\x00\x80\x81\x82\x83\x84\x85\x86\x87", 12);
    // None of these files yields the key, so all of them read as their default.
    for (const QByteArray& bytes : {odd, zeroChar, binary}) {
        ASSERT_TRUE(WriteAll(file, bytes));
        EXPECT_EQ(Str("S", "K", file), QStringLiteral("<default>"));
    }
}

// An 8-bit file is UTF-8 when its bytes form valid UTF-8, and Windows-1252 otherwise. A write
// keeps that encoding while every character fits.
TEST(PrivateProfile, EightBitFilesAreUtf8OrWindows1252AndLoseNothing)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));

    // Valid UTF-8 is read as UTF-8.
    ASSERT_TRUE(WriteAll(file, "[S]\r\nA=Caf\xC3\xA9\r\n"));
    EXPECT_EQ(Str("S", "A", file), QStringLiteral("Café"));

    // Anything else is Windows-1252, and stays so while it can hold every character.
    ASSERT_TRUE(WriteAll(file, "[S]\r\nA=Caf\xE9 \x80\r\n"));
    // In Windows-1252, 0xE9 is é and 0x80 is €.
    EXPECT_EQ(Str("S", "A", file), QStringLiteral("Café €"));
    ASSERT_TRUE(WritePrivateProfileString("S", "B", QStringLiteral("ü"), file));
    // ü fits Windows-1252, so it is written as the single byte 0xFC and the older bytes are
    // untouched.
    EXPECT_EQ(ReadAll(file), QByteArray("[S]\r\nA=Caf\xE9 \x80\r\nB=\xFC\r\n"));

    // A character Windows-1252 cannot hold turns the file into UTF-8.
    ASSERT_TRUE(WritePrivateProfileString("S", "C", QStringLiteral("한"), file));
    // 한 has no Windows-1252 byte, so the whole file is re-encoded as UTF-8. é becomes C3 A9, €
    // becomes E2 82 AC, and ü becomes C3 BC, and no character is lost.
    EXPECT_EQ(ReadAll(file), QByteArray("[S]\r\nA=Caf\xC3\xA9 \xE2\x82\xAC\r\nB=\xC3\xBC\r\nC=\xED\x95\x9C\r\n"));
    EXPECT_EQ(Str("S", "A", file), QStringLiteral("Café €"));
}

// Non-ASCII text appears both in the file's path and in the value stored.
TEST(PrivateProfile, NonAsciiFolderPathsRoundTrip)
{
    testenv::ScratchDir dir;
    const QString folder = dir.File(QStringLiteral("데이터 Été"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/설정.ini");
    ASSERT_TRUE(WritePrivateProfileString("RunParam", "BACKUPFOLDER", folder, file));
    // The key is read in another case from the one written, and the path comes back unchanged.
    EXPECT_EQ(Str("RunParam", "BackupFolder", file), folder);
}

// A collecting batch keeps the result in memory. The file on disk never changes while it is open.
TEST(PrivateProfile, ACollectingBatchHandsOverItsBytesAndWritesNothing)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    ASSERT_TRUE(WriteAll(file, "[S]\nA=1\n"));
    {
        // Collect::File starts the collected document from the file's present bytes.
        CProfileBatch collect(file, CProfileBatch::Collect::File);
        {
            // Commit of the inner batch hands its changes to the outer collecting batch, not to
            // the disk.
            CProfileBatch page(file); // a writer's own batch nests in it
            ASSERT_TRUE(WritePrivateProfileString("S", "B", "2", file));
            ASSERT_TRUE(page.Commit());
        }
        EXPECT_EQ(Str("S", "B", file), QStringLiteral("2"));
        // The collected bytes keep the file's LF line ends, and the new key takes that ending too.
        EXPECT_EQ(collect.Collected(), std::optional<QByteArray>("[S]\nA=1\nB=2\n"));
    }
    // Once the collecting batch ends, the file still holds its original bytes.
    EXPECT_EQ(ReadAll(file), QByteArray("[S]\nA=1\n"));
    {
        // Collect::Empty starts as if no file existed, so the result is new-file bytes with CRLF
        // ends.
        CProfileBatch fresh(file, CProfileBatch::Collect::Empty);
        ASSERT_TRUE(WritePrivateProfileString("T", "k", "v", file));
        EXPECT_EQ(fresh.Collected(), std::optional<QByteArray>("[T]\r\nk=v\r\n"));
    }
    // A file that may not be replaced gives nothing, and the batch ends all the same.
    const QString big = dir.File(QStringLiteral("big.ini"));
    ASSERT_TRUE(WriteAll(big, QByteArray(kMaxProfileFileSize + 1, 'x')));
    {
        // The oversize file cannot be replaced, so the write is refused and nothing is collected.
        CProfileBatch collect(big, CProfileBatch::Collect::File);
        EXPECT_FALSE(WritePrivateProfileString("S", "A", "1", big));
        EXPECT_EQ(collect.Collected(), std::nullopt);
    }
    // After the batches, writes reach the disk again. A=1 matches the file, so the bytes stay. A=3
    // changes the line and keeps its LF end.
    ASSERT_TRUE(WritePrivateProfileString("S", "A", "1", file));
    EXPECT_EQ(ReadAll(file), QByteArray("[S]\nA=1\n"));
    ASSERT_TRUE(WritePrivateProfileString("S", "A", "3", file));
    EXPECT_EQ(ReadAll(file), QByteArray("[S]\nA=3\n"));
}

// Writes made one by one and the same writes in one batch must give the same bytes. The batch
// replaces the file only once.
TEST(PrivateProfile, ABatchWritesTheSameBytesInOneRewrite)
{
    testenv::ScratchDir dir;
    const QString one = dir.File(QStringLiteral("one.ini"));
    const QString batched = dir.File(QStringLiteral("batched.ini"));
    ASSERT_TRUE(WriteAll(one, kSample));
    ASSERT_TRUE(WriteAll(batched, kSample));

    // 300 keys spread over GUI0 to GUI6 by i % 7, plus a structure and a delete. KEY10 lands in
    // GUI3 (10 % 7 = 3) with the value 10 * 13 = 130.
    auto writeAll = [](const QString& file) {
        bool ok = true;
        for (int i = 0; i < 300; ++i)
            ok &= WritePrivateProfileString(QStringLiteral("GUI%1").arg(i % 7), QStringLiteral("KEY%1").arg(i),
                                            QString::number(i * 13), file);
        const int rect[4] = {1, 2, 3, 4};
        ok &= WritePrivateProfileStruct("GUI", "RECT", rect, sizeof rect, file);
        ok &= DeletePrivateProfileKey("Device", "Neg", file);
        return ok;
    };
    ASSERT_TRUE(writeAll(one));

    // The inode is recorded to show after the commit that the file was replaced.
    struct stat before{};
    ASSERT_EQ(::stat(QFile::encodeName(batched).constData(), &before), 0);
    {
        CProfileBatch batch(batched);
        ASSERT_TRUE(writeAll(batched));
        // Reads inside the batch see its writes; the file is not touched until the commit.
        EXPECT_EQ(Str("GUI3", "KEY10", batched), QStringLiteral("130"));
        // The file still holds kSample, so nothing was written before Commit.
        EXPECT_EQ(ReadAll(batched), QByteArray(kSample));
        EXPECT_TRUE(batch.Commit());
    }
    struct stat after{};
    ASSERT_EQ(::stat(QFile::encodeName(batched).constData(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino); // replaced by a rename, not written in place
    EXPECT_EQ(ReadAll(batched), ReadAll(one));
}

// A write whose result is the file's present bytes neither replaces nor syncs the file; one that
// changes any byte (a value, or only the line ends) still replaces it.
TEST(PrivateProfile, AWriteThatChangesNoByteLeavesTheFileUntouched)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    // A file's identity here is its inode plus the modification time to the nanosecond. Any
    // rewrite or rename changes at least one of them.
    const auto identity = [&file] {
        struct stat st{};
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        return std::array<long long, 3>{(long long)st.st_ino, (long long)st.st_mtim.tv_sec,
                                        (long long)st.st_mtim.tv_nsec};
    };
    const int rect[4] = {1, 2, 3, 4};
    // Each write only restates what the file holds. Names that differ in case or spacing still
    // match the existing lines, and so do a struct with equal bytes and a batch that ends where it
    // began.
    const std::pair<const char*, std::function<bool()>> unchanged[] = {
        {"the same value", [&] { return WritePrivateProfileString("Other", "A", "1", file); }},
        {"the same value, other case and spaces", [&] { return WritePrivateProfileString(" other ", " a ", "1", file); }},
        {"the same structure", [&] { return WritePrivateProfileStruct("Other", "R", rect, sizeof rect, file); }},
        {"a batch of same values", [&] {
             CProfileBatch batch(file);
             bool ok = WritePrivateProfileString("Other", "A", "1", file);
             ok = WritePrivateProfileStruct("Other", "R", rect, sizeof rect, file) && ok;
             return batch.Commit() && ok;
         }},
        {"a batch that changes and changes back", [&] {
             CProfileBatch batch(file);
             bool ok = WritePrivateProfileString("Other", "A", "2", file);
             ok = WritePrivateProfileString("Other", "A", "1", file) && ok;
             return batch.Commit() && ok;
         }},
    };
    ASSERT_TRUE(WriteAll(file, kSample));
    // The structure is written once first, so "the same structure" has a line to match.
    ASSERT_TRUE(WritePrivateProfileStruct("Other", "R", rect, sizeof rect, file));
    const QByteArray bytes = ReadAll(file);
    for (const auto& [what, write] : unchanged) {
        const auto before = identity();
        EXPECT_TRUE(write()) << what;
        EXPECT_EQ(identity(), before) << what;
        EXPECT_EQ(ReadAll(file), bytes) << what;
    }

    const auto before = identity();
    // A real change does replace the file, which shows in a new inode.
    ASSERT_TRUE(WritePrivateProfileString("Other", "A", "2", file));
    EXPECT_NE(identity()[0], before[0]) << "a changed value replaces the file";
    EXPECT_EQ(Str("Other", "A", file), QStringLiteral("2"));

}

// Writes touch only the lines they change. Unchanged files keep their inode, and every line keeps
// its own line end.
TEST(PrivateProfile, WritesKeepEveryOtherLineAndEachLineEnd)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    using Op = std::function<bool()>;
    // Builds an Op that writes one value, so rows stay short. The pointers point to string
    // literals, which live for the whole run.
    const auto set = [&file](const char* section, const char* key, const char* value) {
        return [&file, section, key, value] { return WritePrivateProfileString(section, key, value, file); };
    };
    // kSpaced has spaces around "=" and a quoted value. Writing the same value back must not
    // normalise them.
    const char kSpaced[] = "; card\r\n[S]\r\nKEY = value\r\nB = 2\r\n\r\n[T]\r\nC = \"x\"\r\n";
    // kLf uses LF only, to check that an LF file does not get CRLF.
    const char kLf[] = "[S]\nA=1\nB=2\n\n[T]\nC=3\n";
    // `after` nullptr: the file keeps its bytes and its inode (nothing was written).
    struct Case { const char* before; Op op; const char* after; } cases[] = {
        {kSpaced, set("S", "KEY", "value"), nullptr},
        {kSpaced, set(" s ", " key ", "value"), nullptr},
        {kSpaced, set("T", "C", "\"x\""), nullptr},
        {kLf, set("S", "A", "1"), nullptr},
        {"[S]\nA=1", set("S", "A", "1"), nullptr},
        {kSpaced, [&] {
             // A whole page's batch of the values the file holds.
             CProfileBatch batch(file);
             bool ok = WritePrivateProfileString("S", "KEY", "value", file);
             ok = WritePrivateProfileString("S", "B", "2", file) && ok;
             ok = WritePrivateProfileString("T", "C", "\"x\"", file) && ok;
             return batch.Commit() && ok;
         }, nullptr},
        // One edit changes one line, which keeps its line end.
        {kSpaced, set("S", "KEY", "new"), "; card\r\n[S]\r\nKEY=new\r\nB = 2\r\n\r\n[T]\r\nC = \"x\"\r\n"},
        {kSpaced, set("T", "C", "x"), "; card\r\n[S]\r\nKEY = value\r\nB = 2\r\n\r\n[T]\r\nC=x\r\n"},
        {kLf, set("S", "A", "5"), "[S]\nA=5\nB=2\n\n[T]\nC=3\n"},
        {"[S]\nA=1\r\nB=2\n", set("S", "A", "9"), "[S]\nA=9\r\nB=2\n"},
        {"[S]\nA=1\nB=2", set("S", "A", "9"), "[S]\nA=9\nB=2"},
        {kSpaced, [&] {
             CProfileBatch batch(file);
             bool ok = WritePrivateProfileString("S", "KEY", "value", file);
             ok = WritePrivateProfileString("S", "B", "3", file) && ok;
             ok = WritePrivateProfileString("T", "C", "\"x\"", file) && ok;
             return batch.Commit() && ok;
         }, "; card\r\n[S]\r\nKEY = value\r\nB=3\r\n\r\n[T]\r\nC = \"x\"\r\n"},
        // An added line takes the line end of the line before it.
        {kLf, set("S", "N", "4"), "[S]\nA=1\nB=2\nN=4\n\n[T]\nC=3\n"},
        {kLf, set("U", "k", "v"), "[S]\nA=1\nB=2\n\n[T]\nC=3\n[U]\nk=v\n"},
        {"[S]\r\nA=1\nB=2", set("S", "N", "4"), "[S]\r\nA=1\nB=2\nN=4\n"},
        {"[S]\nA=1\r\n", set("S", "N", "4"), "[S]\nA=1\r\nN=4\r\n"},
        // Deletes take their lines with their ends.
        {kLf, [&] { return DeletePrivateProfileKey("S", "A", file); }, "[S]\nB=2\n\n[T]\nC=3\n"},
        {kLf, [&] { return DeletePrivateProfileSection("S", file); }, "[T]\nC=3\n"},
        // A new file: CRLF.
        {nullptr, set("S", "A", "1"), "[S]\r\nA=1\r\n"},
    };
    int row = 0;
    for (const auto& c : cases) {
        QFile::remove(file);
        if (c.before) {
            ASSERT_TRUE(WriteAll(file, c.before));
        }
        // There is no file yet when `before` is nullptr. That row's `after` is set, so the failed
        // stat is never compared.
        struct stat before{};
        ::stat(QFile::encodeName(file).constData(), &before);
        EXPECT_TRUE(c.op()) << "row " << row;
        // A row without `after` must keep its original bytes.
        EXPECT_EQ(ReadAll(file), QByteArray(c.after ? c.after : c.before)) << "row " << row;
        if (!c.after) {
            struct stat after{};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << "row " << row << ": an unchanged file is not rewritten";
        }
        ++row;
    }
}

TEST(PrivateProfile, AFailedWriteLeavesTheOldFileWhole)
{
    // Root ignores folder permissions, so only the full-disk half of the test can show a failure
    // there.
    if (::geteuid() == 0)
        GTEST_LOG_(INFO) << "running as root: the read-only folder case is checked through a full disk only";
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    ASSERT_TRUE(WriteAll(file, kSample));

    // A read-only folder: no temporary file can be made beside the old one.
    if (::geteuid() != 0) {
        // A folder of mode 0555 allows no new file, so no temporary can be made beside s.ini.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.Path()).constData(), 0555), 0);
        EXPECT_FALSE(WritePrivateProfileString("Device", "Count", "1", file));
        ::chmod(QFile::encodeName(dir.Path()).constData(), 0755);
        EXPECT_EQ(ReadAll(file), QByteArray(kSample));
    }

    // A full disk: the file-size limit makes the write of the new contents fail part way.
    ::signal(SIGXFSZ, SIG_IGN);
    // The old limit is saved so it can be restored right after the write.
    struct rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // 64 bytes is less than kSample, so writing the new contents into the temporary fails part
    // way. With SIGXFSZ ignored, the write fails instead of killing the process.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool wrote = WritePrivateProfileString("Device", "Count", "1", file);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(ReadAll(file), QByteArray(kSample));
    // QDir::Hidden also lists dot-named temporaries, so this shows that none was left after the
    // failure.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList({"s.ini"})); // no debris
}

// Reads are served from the document read last while the file keeps its identity; a change
// another program makes is read again, also one of the same size within the same second.
TEST(PrivateProfile, AFileIsReadOnceAndAgainWhenItChangesOnDisk)
{
    testenv::ScratchDir dir;
    const QString file = dir.File(QStringLiteral("s.ini"));
    const QByteArray native = QFile::encodeName(file);
    ASSERT_TRUE(WriteAll(file, "[S]\r\nA=1\r\nB=2\r\n"));
    // ProfileFileReads counts how often this file was actually read from disk. Differences from
    // this start value show when the cached document was used.
    const quint64 start = ProfileFileReads(file);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(GetPrivateProfileInt("S", "A", 0, file), 1);
        ASSERT_EQ(Str("S", "B", file), QStringLiteral("2"));
        ASSERT_EQ(GetPrivateProfileKeys("S", file).size(), 2);
    }
    // 300 lookups over 100 rounds read the file only once.
    EXPECT_EQ(ProfileFileReads(file) - start, 1u);

    // Our own write goes to the file at once and is not read back.
    ASSERT_TRUE(WritePrivateProfileString("S", "B", "3", file));
    EXPECT_EQ(ReadAll(file), QByteArray("[S]\r\nA=1\r\nB=3\r\n"));
    EXPECT_EQ(Str("S", "B", file), QStringLiteral("3"));
    EXPECT_EQ(ProfileFileReads(file) - start, 1u);

    struct stat st{};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    // A whole second with zero nanoseconds. The changes below set times within this same second,
    // so only the nanoseconds, the size or the inode differ.
    const timespec second{st.st_mtim.tv_sec, 0};
    const auto setTimes = [](const QByteArray& path, timespec t) {
        const timespec times[2] = {t, t};
        return ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
    };
    const struct {
        const char* what;
        QByteArray bytes;
        std::function<bool()> write;
    } changes[] = {
        {"written in place, another size", "[S]\r\nA=100\r\nB=3\r\n",
         [&] { return WriteAll(file, "[S]\r\nA=100\r\nB=3\r\n") && setTimes(native, {second.tv_sec, 1}); }},
        {"written in place, same size, same second", "[S]\r\nA=200\r\nB=3\r\n",
         [&] { return WriteAll(file, "[S]\r\nA=200\r\nB=3\r\n") && setTimes(native, {second.tv_sec, 5}); }},
        {"renamed over, same size and times", "[S]\r\nA=300\r\nB=3\r\n",
         [&] {
             const QByteArray other = QFile::encodeName(dir.File(QStringLiteral("other.ini")));
             return WriteAll(dir.File(QStringLiteral("other.ini")), "[S]\r\nA=300\r\nB=3\r\n") &&
                    setTimes(other, {second.tv_sec, 5}) && ::rename(other.constData(), native.constData()) == 0;
         }},
    };
    // A=99 changes the size from the file the engine last wrote, so the next read must go to disk.
    ASSERT_TRUE(WriteAll(file, "[S]\r\nA=99\r\nB=3\r\n"));
    quint64 reads = ProfileFileReads(file);
    ASSERT_EQ(GetPrivateProfileInt("S", "A", 0, file), 99);
    EXPECT_EQ(ProfileFileReads(file), reads + 1);
    const int expected[] = {100, 200, 300};
    for (size_t i = 0; i < std::size(changes); ++i) {
        reads = ProfileFileReads(file);
        ASSERT_TRUE(changes[i].write()) << changes[i].what;
        ASSERT_EQ(ReadAll(file), changes[i].bytes) << changes[i].what;
        // The first read after each change reads the disk again.
        EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, file), expected[i]) << changes[i].what;
        // The second read is served from the cache, so the count rises by only one.
        EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, file), expected[i]) << changes[i].what;
        EXPECT_EQ(ProfileFileReads(file), reads + 1) << changes[i].what;
    }

    // A file removed reads as missing.
    ASSERT_TRUE(QFile::remove(file));
    // Once the file is gone, the cached document is not used, and the default comes back.
    EXPECT_EQ(GetPrivateProfileInt("S", "A", -1, file), -1);
}
