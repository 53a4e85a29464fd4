// What the command line asks for: the debug switch and the recording to open.
#include "roadlens/app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// The switch is "debug", with or without a leading slash and in any case, and only as a whole
// argument. The recording is the first argument ending in .mdt or .mdd with a name before it.
// Quotes are removed and the path is made absolute against here, with ".." resolved. A .mdd ending
// becomes ".mdt", while a .MDT ending keeps its capitals.
TEST(CommandLine, TakesTheSwitchAndTheRecordingAsTheyStand)
{
    const QString here = QStringLiteral("/home/Ann/Cards");
    const struct {
        const char* name;
        QStringList args;
        bool debug;
        const char* path;
    } cases[] = {
        {"nothing", {}, false, ""},
        {"debug alone", {"debug"}, true, ""},
        {"slash debug in capitals", {"/DEBUG"}, true, ""},
        {"debug beside a recording", {"/debug", "x/A.mdt"}, true, "/home/Ann/Cards/x/A.mdt"},
        {"a folder named debug is a path", {"/media/debug/0001_20240102.mdt"}, false, "/media/debug/0001_20240102.mdt"},
        {"a word containing debug is not the switch", {"debugging"}, false, ""},
        {"relative .MDD: absolute, case kept, named .mdt", {"some/path/Name.MDD"}, false,
         "/home/Ann/Cards/some/path/Name.mdt"},
        {"quoted path with a space", {"\"My Card/B.mdd\""}, false, "/home/Ann/Cards/My Card/B.mdt"},
        {"upper-case .MDT kept", {"../Other/C.MDT"}, false, "/home/Ann/Other/C.MDT"},
        {"a short name is taken", {"a.mdt"}, false, "/home/Ann/Cards/a.mdt"},
        {"other files ignored, the first recording wins", {"notes.txt", "D.mdt", "E.mdt"}, false, "/home/Ann/Cards/D.mdt"},
        {"an index file is no recording", {"F.mdx"}, false, ""},
        {"a bare extension is no name", {".mdt"}, false, ""},
    };
    for (const auto& c : cases) {
        // Arguments that are neither the switch nor a recording, such as notes.txt or F.mdx, are
        // passed over, and with none found the path stays empty.
        const CommandLine line = ParseCommandLine(c.args, here);
        EXPECT_EQ(line.debug, c.debug) << c.name;
        EXPECT_EQ(line.recordingPath, QString::fromUtf8(c.path)) << c.name;
    }
}

} // namespace
