// Where message texts break into lines: at spaces and after path separators, inside a word only
// where it is longer than a line.
#include "common/MessageWrap.h"

#include <gtest/gtest.h>

TEST(MessageWrap, BreaksAtSpacesAndAfterSeparators)
{
    // Each character one unit wide.
    const auto chars = [](QStringView s) { return int(s.size()); };
    // what labels a failing case; width is in units of the measure passed to WrapMessageText, here
    // characters.
    const struct {
        const char* what;
        const char* text;
        int width;
        const char* wrapped;
    } cases[] = {
        {"fits", "No such device", 20, "No such device"},
        {"words stay whole", "Mounting the card again: No such device", 16, "Mounting the\ncard again: No\nsuch device"},
        {"a hyphen is no break", "kept in card-backups", 12, "kept in\ncard-backups"},
        {"a path breaks after its separators", "/root/.local/share/Riviruzozore/card-backups/card-20261214-131500", 32,
         "/root/.local/share/Riviruzozore/\ncard-backups/\ncard-20261214-131500"},
        {"a name wider than a line is cut where the line is full", "see card20261214131500 now", 10,
         "see\ncard202612\n14131500\nnow"},
        {"a name wider than a line is cut after a hyphen in the line's second half", "see card-2026-1214 now", 10,
         "see\ncard-2026-\n1214 now"},
        {"a path part wider than a line", "/media/abcdefghijkl/x", 8, "/media/\nabcdefgh\nijkl/x"},
        {"the text's own line breaks stay", "first line\n\nthird", 5, "first\nline\n\nthird"},
        {"blanks at both ends stay", " could not be ejected ", 40, " could not be ejected "},
        {"a blank at a break goes", "aaaa bbbb", 4, "aaaa\nbbbb"},
        {"empty", "", 10, ""},
    };
    // In the path case, "/root/.local/share/Riviruzozore/" is exactly 32 characters, so the first
    // break falls after its last separator; "card-backups/" plus the 20-character name would make
    // 33, so it breaks again.
    for (const auto& c : cases)
        EXPECT_EQ(WrapMessageText(QString::fromUtf8(c.text), c.width, chars).toStdString(), c.wrapped) << c.what;
}

TEST(MessageWrap, NoLineOfALongFolderNameRunsPastTheWidth)
{
    const auto chars = [](QStringView s) { return int(s.size()); };
    // A 169-character name with no space or separator cannot fit a 60-wide line, so it must be cut
    // inside the word.
    const QString name = QString(169, QLatin1Char('x'));
    const QString wrapped = WrapMessageText(QStringLiteral("The card at /media/") + name + QStringLiteral(" was ejected."), 60, chars);
    // With one unit per character, line.size() is the line's width in the measure.
    for (const QString& line : wrapped.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 60) << line.toStdString();
    // Cut, not shortened.
    EXPECT_TRUE(QString(wrapped).remove(QLatin1Char('\n')).contains(name));
}
