// The Device, Record and Event pages together on one setting.ini: their sections from the
// defaults match files written by hand from the key tables, and a recorder's file loaded and
// saved back keeps every line the pages do not own.
#include "PageTestSupport.h"
#include "common/card/config/CDevicePageModel.h"
#include "common/card/config/CEventPageModel.h"
#include "common/card/config/CRecordPageModel.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

const QString kGolden = QStringLiteral(RL_GOLDEN_DIR);

// The three pages as the main dialog wires them.
struct Pages {
    explicit Pages(int vendor) : device(vendor), record(vendor) { device.AddPowerTypeSink(&event); }
    void Load(const QString& path)
    {
        device.LoadConfig(path);
        record.LoadConfig(path);
        event.LoadConfig(path);
    }
    bool Save(const QString& path)
    {
        platform::CProfileBatch batch(path);
        // Every page saves, whichever fails.
        const bool devicePage = device.SaveConfig(path);
        const bool recordPage = record.SaveConfig(path);
        const bool eventPage = event.SaveConfig(path);
        return batch.Commit() && devicePage && recordPage && eventPage;
    }
    CDevicePageModel device;
    CRecordPageModel record;
    CEventPageModel event;
};

TEST(PageFiles, DefaultsIntoAnEmptyFileMatchTheHandWrittenSections)
{
    for (int vendor : {0, 11, 22}) {
        SCOPED_TRACE(vendor);
        const pagetest::ConfigFolder folder;
        Pages pages(vendor);
        pages.Load(folder.Setting()); // no file: every page shows its defaults
        ASSERT_TRUE(pages.Save(folder.Setting()));
        const QByteArray expected = testenv::ReadAll(kGolden + QStringLiteral("/defaults_vendor%1.ini").arg(vendor));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(testenv::ReadAll(folder.Setting()), expected);
        EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("selfadj.ini"))));
        EXPECT_EQ(QFileInfo(folder.File(QStringLiteral("selfadj.ini"))).size(), 0);
    }
}

TEST(PageFiles, RecorderFileKeepsWhatNoPageOwns)
{
    const QByteArray input = testenv::ReadAll(kGolden + QStringLiteral("/recorder_setting.ini"));
    const QByteArray saved = testenv::ReadAll(kGolden + QStringLiteral("/recorder_setting_saved.ini"));
    ASSERT_FALSE(input.isEmpty());
    ASSERT_FALSE(saved.isEmpty());
    const QByteArray bom("\xFF\xFE", 2);
    const auto utf16 = [&bom](const QByteArray& utf8) {
        return bom + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(QString::fromUtf8(utf8)));
    };

    const auto bare = [](const QByteArray& utf8, QStringConverter::Encoding order) {
        return QByteArray(QStringEncoder(order)(QString::fromUtf8(utf8)));
    };

    struct Case {
        const char* what;
        QByteArray input, saved;
    } cases[] = {{"UTF-8", input, saved},
                 {"UTF-16 with a byte-order mark", utf16(input), utf16(saved)},
                 {"UTF-16LE without a mark", bare(input, QStringConverter::Utf16LE), bare(saved, QStringConverter::Utf16LE)},
                 {"UTF-16BE without a mark", bare(input, QStringConverter::Utf16BE), bare(saved, QStringConverter::Utf16BE)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pagetest::ConfigFolder folder;
        ASSERT_TRUE(testenv::WriteAll(folder.Setting(), c.input));
        Pages pages(11);
        pages.Load(folder.Setting());
        // The System page's reader comes last and switches the limits to the file's mph.
        pages.event.SetSpeedUnit(1);
        ASSERT_TRUE(pages.Save(folder.Setting()));
        const QByteArray written = testenv::ReadAll(folder.Setting());
        EXPECT_EQ(written, c.saved) << QString::fromUtf8(written).toStdString();
    }
}

TEST(PageFiles, FailedWriteIsReportedAndTheFileKept)
{
    const pagetest::ConfigFolder folder;
    // A folder where the file should be: nothing can be written there.
    ASSERT_TRUE(QDir().mkpath(folder.Setting()));
    Pages pages(0);
    pages.Load(folder.Setting());
    EXPECT_FALSE(pages.record.SaveConfig(folder.Setting()));
    EXPECT_FALSE(pages.event.SaveConfig(folder.Setting()));
    EXPECT_TRUE(QFileInfo(folder.Setting()).isDir());
}

} // namespace
