// The codec module: where the program looks for it (beside the build's executable, in the
// program's own library folder when installed), the built module loaded on the loader's
// thread and decoding a generated recording, and a module that is missing or broken said
// clearly with its path.
#include "roadlens/codec/CCodecModule.h"
#include "roadlens/codec/IMovieOutput.h"
#include "roadlens/codec/IPictureConverter.h"
#include "roadlens/codec/ISequenceDecoder.h"
#include "roadlens/codec/CMovieOverlay.h"
#include "roadlens/codec/FirstPictureWarmUp.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "tools/cardgen/CCardGenerator.h"
#include "common/core/Language.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// The module's file name; every path these tests expect ends in it.
const QString kFile = QStringLiteral("libroadlens_codec.so");

// The module as the build leaves it, beside the test executable, which is where the loading tests
// take it from.
QString BuiltModule()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + kFile;
}

// A second of 352x240 at 5 pictures a second, one group, no sound.
cardgen::Scenario OneSecond()
{
    // One second at 5 pictures a second gives 5 pictures, and a gop of 5 puts them all in one
    // group, which is why the decoder below reports PictureCount 5.
    cardgen::Scenario s;
    s.durationSeconds = 1;
    s.width = 352;
    s.height = 240;
    s.fps = 5;
    s.gop = 5;
    s.audio = false;
    s.eventCount = 0;
    s.externalType = 0;
    s.gpsRate = 1;
    s.layout = cardgen::Layout::Flat;
    return s;
}

void UseEnglish()
{
    // The error texts compared word for word in the last test are in the language this selects.
    QString language;
    SelectLanguageFile(language, 0, LangTable::Roadlens, QCoreApplication::applicationDirPath());
}

} // namespace

TEST(CodecModule, FoundBesideTheBuildOrInTheInstalledLibraryFolder)
{
    testenv::ScratchDir dir;
    // The prefix holds a space so that the paths are checked with one in them.
    const QString bin = dir.File(QStringLiteral("prefix with space/bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    // With only the bin folder present, the module is expected beside it.
    EXPECT_EQ(CCodecModule::PathFor(bin), bin + QLatin1Char('/') + kFile);
    const QString lib = dir.File(QStringLiteral("prefix with space/lib/roadlens"));
    // An empty lib/roadlens folder beside bin does not change the answer: the module file itself
    // has to be there.
    ASSERT_TRUE(QDir().mkpath(lib));
    EXPECT_EQ(CCodecModule::PathFor(bin), bin + QLatin1Char('/') + kFile);
    // Once the file exists under the sibling lib/roadlens folder, that path wins over the one
    // beside bin; its content does not matter here.
    ASSERT_TRUE(testenv::WriteAll(lib + QLatin1Char('/') + kFile, "module"));
    EXPECT_EQ(CCodecModule::PathFor(bin), lib + QLatin1Char('/') + kFile);
}

TEST(CodecModule, TheBuiltModuleLoadsOnItsThreadAndDecodes)
{
    testenv::ScratchDir dir;
    const cardgen::Scenario s = OneSecond();
    cardgen::CardManifest manifest;
    QString error;
    // A generated card with a single recording; the error text explains a failure in the assertion
    // message.
    ASSERT_TRUE(cardgen::GenerateCard(s, dir.Path(), &error, &manifest)) << qPrintable(error);
    ASSERT_FALSE(manifest.recordings.empty());
    CInfoFrameIdx idx;
    // LoadIndex is expected to report 1 for this one-second recording on channel 0.
    ASSERT_EQ(idx.LoadIndex(manifest.recordings.front().dataPath, 1, 0, FrameIndexOptions{}), 1);

    // Start loads the module on the loader's own thread; Wait blocks until it is done and fills
    // the error on failure.
    CCodecModuleLoader loader(BuiltModule());
    loader.Start();
    const ICodecModule* module = loader.Wait(&error);
    ASSERT_NE(module, nullptr) << qPrintable(error);

    std::unique_ptr<ISequenceDecoder> decoder = module->CreateSequenceDecoder(0);
    decoder->SetIndex(&idx);
    EXPECT_TRUE(decoder->HasIndex());
    EXPECT_EQ(decoder->PictureCount(), 5);
    int first = -1;
    // The first entry of type 1 on channel 0 is the one read below as a video frame.
    for (int i = 0; i < idx.Count() && first < 0; ++i)
        if (idx.Entries()[size_t(i)].header.type == 1 && idx.Entries()[size_t(i)].header.channel == 0)
            first = i;
    ASSERT_GE(first, 0);
    const QByteArrayView payload = idx.ReadVideoFrame(first, 0);
    ASSERT_EQ(decoder->Decode(payload, idx.Entries()[size_t(first)]), ISequenceDecoder::Outcome::Shown);
    std::unique_ptr<IPictureConverter> converter = module->CreatePictureConverter();
    ASSERT_TRUE(converter->HasSize(decoder->Picture(), 352, 240));
    // 352 x 240 x 3 = 253,440 bytes, written as rows of 352 x 3 = 1,056 bytes.
    std::vector<std::uint8_t> bgr(size_t(352) * 240 * 3);
    ASSERT_TRUE(converter->ConvertKept(decoder->Picture(), decoder->CurrentConversion(0), bgr.data(), 352 * 3));
    // All zero would mean a black picture, so at least one byte must differ.
    EXPECT_NE(std::count(bgr.begin(), bgr.end(), 0), std::ptrdiff_t(bgr.size())) << "a picture, not black";
    decoder->SetIndex(nullptr);

    EXPECT_NE(module->CreateMovieWriter(MovieOverlaySettings{}), nullptr);
    // Asked again: the same module, loaded once.
    EXPECT_EQ(loader.Wait(nullptr), module);
}

// The decoder warmed on the first picture hands it to its first seek as a new decoder shows it,
// byte for byte; a recording with a password, or no recording, warms nothing.
TEST(CodecModule, AWarmedDecoderShowsThePictureAFreshOneShows)
{
    testenv::ScratchDir dir;
    cardgen::Scenario s = OneSecond();
    cardgen::CardManifest plain, locked;
    QString error;
    ASSERT_TRUE(cardgen::GenerateCard(s, dir.File(QStringLiteral("plain")), &error, &plain)) << qPrintable(error);
    s.password = 1234;
    ASSERT_TRUE(cardgen::GenerateCard(s, dir.File(QStringLiteral("locked")), &error, &locked)) << qPrintable(error);
    ASSERT_FALSE(plain.recordings.empty());
    ASSERT_FALSE(locked.recordings.empty());
    CCodecModuleLoader loader(BuiltModule());
    // No Start here: Wait loads the module on this thread.
    const ICodecModule* module = loader.Wait(&error);
    ASSERT_NE(module, nullptr) << qPrintable(error);

    const QString path = plain.recordings.front().dataPath;
    CInfoFrameIdx idx;
    ASSERT_EQ(idx.LoadIndex(path, 1, 0, FrameIndexOptions{}), 1);
    // After ResetCursors, VideoCursor(0) gives the first video entry of channel 0, the one both
    // decoders seek to.
    idx.ResetCursors(1);
    const int first = idx.VideoCursor(0);
    ASSERT_GE(first, 0);
    // Copied out so the payload stays valid across both calls of the lambda below.
    const QByteArray payload = idx.ReadVideoFrame(first, 0).toByteArray();
    std::unique_ptr<IPictureConverter> converter = module->CreatePictureConverter();
    auto shown = [&](ISequenceDecoder& decoder) {
        decoder.SetIndex(&idx); // as the pane does with a new decoder: no reset, the codec stays open
        std::vector<std::uint8_t> bgr(size_t(352) * 240 * 3);
        EXPECT_EQ(decoder.Seek(payload, idx.Entries()[size_t(first)]), ISequenceDecoder::Outcome::Shown);
        EXPECT_TRUE(converter->ConvertKept(decoder.Picture(), decoder.CurrentConversion(0), bgr.data(), 352 * 3));
        decoder.SetIndex(nullptr);
        return bgr;
    };
    std::unique_ptr<ISequenceDecoder> warmed = WarmFirstPicture(*module, path, 0);
    ASSERT_NE(warmed, nullptr);
    // Warming leaves nothing shown: no picture and no shown position.
    EXPECT_EQ(warmed->Picture(), nullptr) << "nothing shown";
    EXPECT_EQ(warmed->ShownPosition(), -1);
    const std::vector<std::uint8_t> fromWarmed = shown(*warmed);
    // The warmed decoder must give the same bytes as a new decoder from the same module.
    EXPECT_EQ(fromWarmed, shown(*module->CreateSequenceDecoder(0)));
    EXPECT_NE(std::count(fromWarmed.begin(), fromWarmed.end(), 0), std::ptrdiff_t(fromWarmed.size()));

    // The password-protected card, a path with no file and a second camera that the recording
    // lacks each give no warmed decoder.
    EXPECT_EQ(WarmFirstPicture(*module, locked.recordings.front().dataPath, 0), nullptr);
    EXPECT_EQ(WarmFirstPicture(*module, dir.File(QStringLiteral("none.mdt")), 0), nullptr);
    EXPECT_EQ(WarmFirstPicture(*module, path, 1), nullptr) << "no second camera";
}

TEST(CodecModule, MissingOrBrokenModuleIsSaidWithItsPath)
{
    UseEnglish();
    testenv::ScratchDir dir;
    // The folder does not exist, so the module cannot be there.
    const QString missing = dir.File(QStringLiteral("nothing here/") + kFile);
    CCodecModuleLoader absent(missing);
    absent.Start();
    QString error;
    EXPECT_EQ(absent.Wait(&error), nullptr);
    EXPECT_EQ(error, QStringLiteral("Pictures cannot be decoded or exported: the video module %1 is missing. The rest "
                                    "of the program works as usual.")
                         .arg(missing));

    const QString broken = dir.File(kFile);
    ASSERT_TRUE(testenv::WriteAll(broken, "not a shared library"));
    CCodecModuleLoader loader(broken); // loaded on the caller's thread: nothing started it
    error.clear();
    EXPECT_EQ(loader.Wait(&error), nullptr);
    // Only the start up to the opening parenthesis is compared; the text after it is not pinned,
    // but it must still contain the path.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Pictures cannot be decoded or exported: the video module %1 could "
                                                "not be loaded (")
                                     .arg(broken)))
        << qPrintable(error);
    EXPECT_TRUE(error.contains(broken)) << qPrintable(error);
    // Clears the language chosen at the top of the test.
    SetActiveLanguageFile(QString());
}
