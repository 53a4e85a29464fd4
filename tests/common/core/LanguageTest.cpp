#include "common/core/Language.h"
#include "common/core/UnicodeEscape.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class Language : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* code : {"en", "kr", "ge", "fe"})
            Write(code, QByteArray("[GUI]\r\nWHO=") + code + "\r\n");
    }
    void TearDown() override { SetActiveLanguageFile(QString()); }
    void Write(const char* code, const QByteArray& text)
    {
        testenv::WriteAll(m_dir.File(QStringLiteral("roadlenslang_%1.ini").arg(QLatin1String(code))), text);
    }
    // The call must return 1 and report the path that then becomes the active file; WHO shows
    // which file was loaded, or "none" when none answered.
    QString Select(int index, LangTable table = LangTable::Roadlens)
    {
        QString path;
        EXPECT_EQ(SelectLanguageFile(path, index, table, m_dir.Path()), 1);
        EXPECT_EQ(ActiveLanguageFile(), path);
        return GetLangString("GUI", "WHO", "none");
    }
    testenv::ScratchDir m_dir;
};

TEST_F(Language, IndexChoosesTheFileAndEnglishIsTheFallback)
{
    // Index 17 names a different code in each table, giving ge or fe; every other listed case
    // finds no matching file in the folder and lands on en.
    const struct {
        int index;
        LangTable table;
        const char* file;
    } cases[] = {
        {0, LangTable::Roadlens, "en"},  {1, LangTable::Roadlens, "kr"},      {17, LangTable::Roadlens, "ge"},
        {17, LangTable::Configurator, "fe"}, {2, LangTable::Roadlens, "en"}, // jp missing
        {30, LangTable::Roadlens, "en"}, {-1, LangTable::Roadlens, "en"},     {29, LangTable::Configurator, "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Select(c.index, c.table), QString::fromLatin1(c.file)) << c.index;

    EXPECT_EQ(LanguageCode(17), QStringLiteral("ge"));
    EXPECT_EQ(LanguageCode(17, LangTable::Configurator), QStringLiteral("fe"));
    EXPECT_EQ(LanguageCode(29), QStringLiteral("vt"));
    EXPECT_EQ(LanguageCode(16, LangTable::Configurator), QStringLiteral("fr"));

    // With the chosen file gone, the same index falls back to English; with English gone too,
    // GetLangString returns its own default.
    QFile::remove(m_dir.File(QStringLiteral("roadlenslang_ge.ini")));
    EXPECT_EQ(Select(17), QStringLiteral("en"));
    QFile::remove(m_dir.File(QStringLiteral("roadlenslang_en.ini")));
    EXPECT_EQ(Select(17), QStringLiteral("none")) << "no English file either: the default";
}

TEST_F(Language, ValuesAreUnescapedAndCut)
{
    const QByteArray long600(600, 'x');
    Write("en", "[GUI]\r\nTWO=first\\nsecond\r\nTAB=a\\tb\r\nLONG=" + long600 + "\r\nEMPTY=\r\n[Message]\r\nHI=hello\r\n");
    QString path;
    SelectLanguageFile(path, 0, LangTable::Roadlens, m_dir.Path());
    EXPECT_EQ(GetLangString("GUI", "TWO", ""), QStringLiteral("first\nsecond"));
    EXPECT_EQ(GetLangString("gui", "two", ""), QStringLiteral("first\nsecond")) << "names ignore case";
    // Only \n becomes a line break; \t stays as two characters.
    EXPECT_EQ(GetLangString("GUI", "TAB", ""), QStringLiteral("a\\tb"));
    // A 600-character value comes back as 499 units, so stored values are cut to that length.
    EXPECT_EQ(GetLangString("GUI", "LONG", "").size(), 499);
    // A key present with an empty value yields an empty string, not the default; only a missing
    // key or section gives the default, whose \n is unescaped as well.
    EXPECT_EQ(GetLangString("GUI", "EMPTY", "default"), QString());
    EXPECT_EQ(GetLangString("GUI", "MISSING", "Fallback\\ntext"), QStringLiteral("Fallback\ntext"));
    EXPECT_EQ(GetLangString("Nowhere", "HI", "x"), QStringLiteral("x"));
    EXPECT_EQ(GetLangString(LangKey{"Message", "HI"}), QStringLiteral("hello"));
    // The LangKey form has no default argument, so a missing key comes back as the key name
    // itself.
    EXPECT_EQ(GetLangString(LangKey{"Message", "GONE"}), QStringLiteral("GONE"));
    EXPECT_EQ(GetLangString("GUI", "TWO ", "TWO "), QStringLiteral("first\nsecond")) << "blanks around a key";
    EXPECT_EQ(ReadLangString(path, "Message", "HI", ""), QStringLiteral("hello"));

    // With no active file every lookup returns its default.
    SetActiveLanguageFile(QString());
    EXPECT_EQ(GetLangString("GUI", "CHECKFILE", "CHECKFILE"), QStringLiteral("CHECKFILE"));
}

TEST_F(Language, AChangedFileIsReadAgain)
{
    const QString file = m_dir.File(QStringLiteral("roadlenslang_en.ini"));
    Write("en", "[GUI]\r\nWHO=first\r\n");
    EXPECT_EQ(Select(0), QStringLiteral("first"));
    EXPECT_EQ(GetLangString("GUI", "WHO", "none"), QStringLiteral("first"));
    // Rewritten in place: longer, then the same length with a later time.
    Write("en", "[GUI]\r\nWHO=second\r\n");
    EXPECT_EQ(GetLangString("GUI", "WHO", "none"), QStringLiteral("second"));
    // "secund" has the same length as "second", so only the later modification time set below can
    // show that the file changed.
    Write("en", "[GUI]\r\nWHO=secund\r\n");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(GetLangString("GUI", "WHO", "none"), QStringLiteral("secund"));
    // Replaced by another file, then gone.
    Write("kr", "[GUI]\r\nWHO=third\r\n");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(m_dir.File(QStringLiteral("roadlenslang_kr.ini")), file));
    // A different file moved in under the same name is noticed, and once the file is removed the
    // lookup falls back to its default.
    EXPECT_EQ(GetLangString("GUI", "WHO", "none"), QStringLiteral("third"));
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(GetLangString("GUI", "WHO", "none"), QStringLiteral("none"));
    // The same key with another default is its own lookup.
    EXPECT_EQ(GetLangString("GUI", "WHO", "other"), QStringLiteral("other"));
}

TEST(UnicodeEscape, RoundTrip)
{
    const QString titles[] = {
        QStringLiteral("AB"),
        QStringLiteral("전방 카메라"),
        QStringLiteral("Caméra arrière – Zürich"),
        QString::fromUcs4(U"Car \U0001F697 cam"),
        QString(256, QLatin1Char('t')),
        QStringLiteral("한") + QString(255, QLatin1Char('a')),
    };
    for (const QString& t : titles) {
        const QString escaped = EscapeUnicode(t);
        // Each UTF-16 unit becomes one six-character group, so the car emoji, a surrogate pair,
        // costs 12 characters and a 256-unit title costs 1536.
        EXPECT_EQ(escaped.size(), t.size() * 6);
        for (const QChar c : escaped)
            EXPECT_LT(c.unicode(), 128);
        EXPECT_EQ(DecodeUnicodeEscapes(escaped), t) << t.size();
    }
    EXPECT_EQ(EscapeUnicode(QStringLiteral("AB")), QStringLiteral("\\u0041\\u0042"));
    EXPECT_EQ(EscapeUnicode(QStringLiteral("é")), QStringLiteral("\\u00E9"));
    EXPECT_EQ(EscapeUnicode(QString()), QString());
}

TEST(UnicodeEscape, CutsAt256Units)
{
    const QString long300 = QString(300, QLatin1Char('z'));
    EXPECT_EQ(EscapeUnicode(long300).size(), 256 * 6);
    EXPECT_EQ(DecodeUnicodeEscapes(EscapeUnicode(long300)), long300.left(256));
    // Text with no escapes decodes to itself, also cut to 256 units.
    EXPECT_EQ(DecodeUnicodeEscapes(long300), long300.left(256));
    // A cut through a surrogate pair leaves the whole pair out.
    const QString pairAtCut = QString(255, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F697");
    // Units 256 and 257 would be the two halves of the pair, so only the 255 plain units are
    // escaped: 1530 characters.
    EXPECT_EQ(EscapeUnicode(pairAtCut).size(), 255 * 6);
    // Decoding stops after 256 groups even when more follow.
    EXPECT_EQ(DecodeUnicodeEscapes(QString(300, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("\\u0041"))),
              QString(256, QLatin1Char('A')));
}

TEST(UnicodeEscape, DecodingTolerance)
{
    const struct {
        const char* in;
        const char16_t* out;
    } cases[] = {
        {"Cam 1", u"Cam 1"},
        {"\\u0041x", u"A"},
        {"\\u00e9\\u00E9", u"éé"},
        {"\\x0041", u"A"},               // the unit after the backslash is not examined
        {"\\u00G1", u"\u0001"},           // a non-hex digit counts as 0
        {"\\u0041\\u0000\\u0042", u"A"}, // a decoded zero ends the text
        {"\\u0041\\u00", u"A"},           // a trailing short group is dropped
        {"\\u0041 \\u0042", u"A"},
        {"", u""},
        {"\\", u""},
    };
    // Text that does not start with a backslash is kept as it is. After a group, any other
    // character stops the decoding, so in the blank case the B after the blank is lost.
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUnicodeEscapes(QString::fromLatin1(c.in)), QString::fromUtf16(c.out)) << c.in;

    const struct {
        char c;
        int value;
    } digits[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'g', 0}, {'/', 0}, {':', 0}, {'@', 0}, {'G', 0}};
    // HexDigitValue gives 0-9, a-f and A-F their values; each other listed character, including
    // those just beside these ranges and NUL, gives 0.
    for (const auto& d : digits)
        EXPECT_EQ(HexDigitValue(QLatin1Char(d.c)), d.value) << d.c;
    EXPECT_EQ(HexDigitValue(QChar(0)), 0);
}

} // namespace
