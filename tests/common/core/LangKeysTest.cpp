// Every text key the code names must be in the English language file, which is also the
// fallback of every other language. The scan finds keys written as
//   GetLangString("SECTION", "KEY", ...)   or   LangKey{"SECTION", "KEY"} / {"GUI", "KEY"}
// (see common/core/Language.h), and the literal keys handed to the small lookup helpers of the
// windows: the settings pages' Caption("KEY") and Headers({"KEY", ...}), key tables that feed
// Caption(table[i]), Gui/BrowserText/ReportLabel/gui for [GUI] and ShowMessage/WithFiles/Message
// for [Message]. A new key needs only its line in roadlens/res/lang/roadlenslang_en.ini.
//
// Left to review: keys built at run time ("CAM%d", numbered captions) and keys chosen into a
// variable first (the load failures, REMOVEOK/REMOVEFAIL, FORMATCANCEL/FORMATFAIL).
#include "common/core/Language.h"
#include "platform/PrivateProfile.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kSourceDir = QStringLiteral(RL_SOURCE_DIR);

struct Use {
    QString section, key, where;
};

// A string literal, bare or in QStringLiteral/QLatin1String.
const QString kLiteral = QStringLiteral(R"re((?:(?:QStringLiteral|QLatin1String)\s*\(\s*)?"([^"]+)")re");
// A literal that looks like a key (letters, digits, underscores; a stray blank is the code's),
// so that a helper handed a finished text is not taken for a lookup.
const QString kKeyLiteral = QStringLiteral(R"re((?:(?:QStringLiteral|QLatin1String)\s*\(\s*)?"([A-Za-z0-9_]+ ?)")re");

// Helpers whose first argument is a key of a fixed section.
const struct {
    const char* section;
    const char* helpers;
} kHelpers[] = {
    {"GUI", "Caption|Gui|BrowserText|ReportLabel|gui|trigger"},
    {"Message", "ShowMessage|WithFiles|Message"},
};

QStringList LiteralsIn(const QString& list)
{
    static const QRegularExpression literal(QStringLiteral(R"re("([^"]+)")re"));
    QStringList out;
    for (auto m = literal.globalMatch(list); m.hasNext();)
        out << m.next().captured(1);
    return out;
}

void ScanFile(const QString& text, const QString& where, QList<Use>& uses)
{
    const auto add = [&](const QString& section, const QString& key, qsizetype at) {
        const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), at) + 1;
        if (text.mid(lineStart, at - lineStart).contains(QLatin1String("//")))
            return; // an example in a comment
        const int line = int(text.left(at).count(QLatin1Char('\n'))) + 1;
        uses.append({section, key, where + QLatin1Char(':') + QString::number(line)});
    };

    static const QRegularExpression direct(QStringLiteral(R"re((?:GetLangString\s*\(|LangKey\s*\{)\s*)re") + kLiteral +
                                           QStringLiteral(R"re(\s*\)?\s*,\s*)re") + kLiteral);
    for (auto m = direct.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        add(match.captured(1), match.captured(2), match.capturedStart());
    }
    // A key in a table without the type's name: {"GUI", "SELECTALL"}.
    static const QRegularExpression braced(QStringLiteral(R"re(\{\s*"(GUI|Message|ToolTip|Button)"\s*,\s*"([^"]+)"\s*\})re"));
    for (auto m = braced.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        add(match.captured(1), match.captured(2), match.capturedStart());
    }
    for (const auto& h : kHelpers) {
        const QRegularExpression helper(QStringLiteral(R"re(\b(?:%1)\(\s*)re").arg(QLatin1String(h.helpers)) +
                                        kKeyLiteral);
        for (auto m = helper.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            add(QLatin1String(h.section), match.captured(1), match.capturedStart());
        }
    }
    // Column headers: Headers({"TITLE", "TYPE"}, group).
    static const QRegularExpression headers(QStringLiteral(R"re(\bHeaders\(\s*\{([^}]*)\})re"));
    for (auto m = headers.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        for (const QString& key : LiteralsIn(match.captured(1)))
            add(QStringLiteral("GUI"), key, match.capturedStart());
    }
    // Key tables: const char* labels[3] = {"DIAL", ...}; ... Caption(labels[i]).
    static const QRegularExpression table(QStringLiteral(R"re(\b(\w+)\s*\[[^\]]*\]\s*=\s*\{([^}]*)\})re"));
    for (auto m = table.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        if (!text.contains(QStringLiteral("Caption(%1[").arg(match.captured(1))))
            continue;
        for (const QString& key : LiteralsIn(match.captured(2)))
            add(QStringLiteral("GUI"), key, match.capturedStart());
    }
}

QList<Use> KeysNamedInCode()
{
    QList<Use> uses;
    for (const char* folder : {"common", "roadlens", "configurator"}) {
        QDirIterator it(kSourceDir + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                ScanFile(QString::fromUtf8(f.readAll()), path.mid(kSourceDir.size() + 1), uses);
        }
    }
    return uses;
}

TEST(LanguageKeys, ScanKnowsEveryLookupForm)
{
    // One line per form; a form the scan stopped seeing would let missing keys through.
    const QString code = QStringLiteral(R"cpp(
GetLangString(QStringLiteral("GUI"), QStringLiteral("A1"), def);
GetLangString("Message", "A2", "A2");
const LangKey k{"ToolTip", "A3"}; button({"Button", "A4"}, 1);
Group(Caption("A5"), {}); Check(Gui("A6", "x"), {}); BrowserText("A7"); ReportLabel("A8"); gui("A9");
m_host.ShowMessage(QStringLiteral("A10"), QString()); WithFiles("A11", files); Message(QStringLiteral("A12"));
Headers({"A13", "A14"}, 0);
const char* labels[2] = {"A15", "A16"}; Label(Caption(labels[i]), {});
const char* unused[1] = {"NOTAKEY"}; ShowMessage(QStringLiteral("%1 : %2").arg(a, b));
// GetLangString("GUI", "COMMENTED", "COMMENTED")
)cpp");
    QList<Use> uses;
    ScanFile(code, QStringLiteral("snippet"), uses);
    QStringList found;
    for (const Use& u : uses)
        found << u.section + u'/' + u.key;
    found.sort();
    QStringList expected = {"GUI/A1",  "Message/A2", "ToolTip/A3", "Button/A4", "GUI/A5",      "GUI/A6",
                            "GUI/A7",  "GUI/A8",     "GUI/A9",     "Message/A10", "Message/A11", "Message/A12",
                            "GUI/A13", "GUI/A14",    "GUI/A15",    "GUI/A16"};
    expected.sort();
    EXPECT_EQ(found, expected);
}

TEST(LanguageKeys, EnglishFileHasEveryKeyTheCodeLooksUp)
{
    const QString english = kSourceDir + QStringLiteral("/roadlens/res/lang/roadlenslang_en.ini");
    ASSERT_TRUE(QFile::exists(english));
    const QList<Use> uses = KeysNamedInCode();
    ASSERT_GT(uses.size(), 20) << "the scan found almost no lookups: has the lookup form changed?";

    QSet<QString> seen;
    for (const Use& u : uses) {
        if (seen.contains(u.section + u'/' + u.key))
            continue;
        seen.insert(u.section + u'/' + u.key);
        const QString sentinel = QStringLiteral("\x01missing");
        const QString value = ReadLangString(english, u.section, u.key, sentinel);
        EXPECT_NE(value, sentinel) << "[" << u.section.toStdString() << "] " << u.key.toStdString() << " used at "
                                   << u.where.toStdString() << " is not in roadlenslang_en.ini";
        EXPECT_FALSE(value.trimmed().isEmpty()) << "[" << u.section.toStdString() << "] " << u.key.toStdString()
                                                << " has no English text";
    }
}

TEST(LanguageKeys, EnglishFileNamesEachKeyOnce)
{
    // Branches that add keys are merged line by line; a key added twice would hide one text.
    const QString english = kSourceDir + QStringLiteral("/roadlens/res/lang/roadlenslang_en.ini");
    for (const QString& section : platform::GetPrivateProfileSectionNames(english)) {
        const QStringList keys = platform::GetPrivateProfileKeys(section, english);
        QFile f(english);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString current;
        QSet<QString> seen;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(u'[')) {
                current = line.mid(1, line.indexOf(u']') - 1).trimmed();
                continue;
            }
            const qsizetype eq = line.indexOf(u'=');
            if (current.compare(section, Qt::CaseInsensitive) != 0 || eq <= 0 || line.startsWith(u';'))
                continue;
            const QString key = line.left(eq).trimmed().toUpper();
            EXPECT_FALSE(seen.contains(key)) << "[" << section.toStdString() << "] " << key.toStdString() << " twice";
            seen.insert(key);
        }
        EXPECT_EQ(seen.size(), keys.size());
    }
}

} // namespace
