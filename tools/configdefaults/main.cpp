// configdefaults <folder>: writes the default card configuration of each edition the programs
// know into <folder>/vendor<N>/ (setting.ini and its selfadj.ini marker), from the settings
// pages' own defaults, exactly as the configuration tool saves them into an empty card.
// Run at build time, so the configuration installed with the programs always matches them.

#include "common/card/config/CConfiguratorCore.h"
#include "common/card/config/IConfiguratorHost.h"
#include "common/card/config/ITimeZoneSource.h"
#include "platform/VolumeInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

// Nothing is asked and nothing is shown: the pages only load their defaults and write them.
class QuietHost : public IConfiguratorHost {
public:
    QString ChooseTarget() override { return {}; }
    bool AskPassword(int) override { return false; }
    bool AskOverwrite() override { return false; }
    void ShowMessage(const LangKey&) override {}
    void SetServiceTabs(const QList<LangKey>&) override {}
};

class NoVolumes : public platform::IVolumeInfo {
public:
    std::optional<platform::MountInfo> MountOf(const QString&) const override { return std::nullopt; }
    bool IsQueryable(const platform::MountInfo&) const override { return false; }
};

// The defaults carry no time zone and no clock time: the build machine's never shows.
class NoZone : public ITimeZoneSource {
public:
    ZoneRules CurrentZone() const override { return {}; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: configdefaults <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const NoVolumes volumes;
    const NoZone zone;
    for (const int vendor : kConfigEditions) {
        const QString folder = DefaultConfigFolder(out.path(), vendor);
        // A missing per-user folder: every page starts from its defaults.
        QuietHost host;
        CConfiguratorCore core({vendor, 0, out.filePath(QStringLiteral(".no-defaults")), QString(),
                                [] { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); }},
                               volumes, zone, host);
        const QString setting = QDir(folder).filePath(QStringLiteral("setting.ini"));
        if (!core.Start() || !QDir().mkpath(folder) || !core.WriteAll(setting, true)) {
            std::fprintf(stderr, "configdefaults: cannot write %s\n", qPrintable(setting));
            return 1;
        }
    }
    return 0;
}
