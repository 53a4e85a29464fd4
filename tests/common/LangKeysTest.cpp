// Every text key the code names must be in the English language file, which is also the
// fallback of every other language. The scan finds keys written as
//   GetLangString("SECTION", "KEY", ...)   or   LangKey{"SECTION", "KEY"}
// (see common/Language.h); a new key needs only its line in roadlens/res/lang/roadlenslang_en.ini.
#include "platform/PrivateProfile.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Root of the source tree: every scanned folder and the English file lie under it, and each
// reported location drops it together with the slash after it.
const QString kSourceDir = QStringLiteral(RL_SOURCE_DIR);

// One lookup found in the code: section and key as written there, and where as a path relative to
// the source root plus ":" and the line number.
struct Use {
    QString section, key, where;
};

QList<Use> KeysNamedInCode()
{
    // Captures the first two string literals after GetLangString( or LangKey{, each optionally
    // wrapped in QStringLiteral(; the optional \) closes the first wrapper. Keys passed as
    // variables or built at run time are not found.
    static const QRegularExpression pattern(
        QString::fromLatin1(R"re((?:GetLangString\s*\(|LangKey\s*\{)\s*(?:QStringLiteral\s*\(\s*)?"([^"]+)"\s*\)?\s*,\s*(?:QStringLiteral\s*\(\s*)?"([^"]+)")re"));
    QList<Use> uses;
    // Only these three folders are scanned, recursively, and only their .cpp and .h files; a file
    // that cannot be opened is skipped without failing.
    for (const char* folder : {"common", "roadlens", "configurator"}) {
        QDirIterator it(kSourceDir + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = pattern.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                // lastIndexOf gives -1 when no newline precedes the match, so adding 1 makes the
                // first line start at 0.
                const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), match.capturedStart()) + 1;
                if (text.mid(lineStart, match.capturedStart() - lineStart).contains(QLatin1String("//")))
                    continue; // an example in a comment
                const int line = int(text.left(match.capturedStart()).count(QLatin1Char('\n'))) + 1;
                uses.append({match.captured(1), match.captured(2),
                             path.mid(kSourceDir.size() + 1) + QLatin1Char(':') + QString::number(line)});
            }
        }
    }
    return uses;
}

TEST(LanguageKeys, EnglishFileHasEveryKeyTheCodeLooksUp)
{
    const QString english = kSourceDir + QStringLiteral("/roadlens/res/lang/roadlenslang_en.ini");
    ASSERT_TRUE(QFile::exists(english));
    const QList<Use> uses = KeysNamedInCode();
    // Keeps the test from passing with nothing checked if the pattern stops matching the lookups.
    ASSERT_GT(uses.size(), 20) << "the scan found almost no lookups: has the lookup form changed?";

    // Each section/key pair is checked once, so a missing key is reported only at its first use.
    QSet<QString> seen;
    for (const Use& u : uses) {
        if (seen.contains(u.section + u'/' + u.key))
            continue;
        seen.insert(u.section + u'/' + u.key);
        // The sentinel starts with a control character that an ini line should not hold, so
        // getting it back means the key is absent, while an empty value is caught by the next
        // check.
        const QString sentinel = QStringLiteral("\x01missing");
        const QString value = platform::GetPrivateProfileString(u.section, u.key, sentinel, english);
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
    // Each section is read again as raw lines so that keys are counted by hand and compared with
    // the count the profile reader gives.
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
            // Lines of other sections, lines with no "=" or starting with it, and ";" comments are
            // skipped; sections match case-insensitively and keys are upper-cased, so "Title" and
            // "TITLE" count as the same key.
            if (current.compare(section, Qt::CaseInsensitive) != 0 || eq <= 0 || line.startsWith(u';'))
                continue;
            const QString key = line.left(eq).trimmed().toUpper();
            EXPECT_FALSE(seen.contains(key)) << "[" << section.toStdString() << "] " << key.toStdString() << " twice";
            seen.insert(key);
        }
        // The hand count of distinct keys must equal what GetPrivateProfileKeys lists for the
        // section.
        EXPECT_EQ(seen.size(), keys.size());
    }
}

} // namespace
