// Where message texts break into lines: at spaces and after path separators only.
#include "common/MessageWrap.h"

#include <gtest/gtest.h>

TEST(MessageWrap, BreaksAtSpacesAndAfterSeparatorsOnly)
{
    // Each character one unit wide.
    const auto chars = [](QStringView s) { return int(s.size()); };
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
        {"a name wider than a line stays whole", "see card-20261214-131500 now", 10, "see\ncard-20261214-131500\nnow"},
        {"the text's own line breaks stay", "first line\n\nthird", 5, "first\nline\n\nthird"},
        {"blanks at both ends stay", " could not be ejected ", 40, " could not be ejected "},
        {"a blank at a break goes", "aaaa bbbb", 4, "aaaa\nbbbb"},
        {"empty", "", 10, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapMessageText(QString::fromUtf8(c.text), c.width, chars).toStdString(), c.wrapped) << c.what;
}
