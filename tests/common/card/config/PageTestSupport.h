#pragma once
// Small helpers of the page model tests: a scratch setting.ini written from lines, values read
// back, and fakes of the pushes between pages.

#include "common/card/config/IPowerTypeSink.h"
#include "common/card/config/ISecondCameraSink.h"
#include "common/card/config/IServiceFieldsSink.h"
#include "common/card/config/IServiceTabsSink.h"
#include "common/card/config/ISpeedUnitSink.h"
#include "common/card/config/ITimeZoneSource.h"
#include "common/card/config/IVideoTypeSink.h"
#include "platform/PrivateProfile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QList>
#include <QStringList>

namespace pagetest {

// A config folder in a scratch folder; `Setting()` is its setting.ini (missing until written).
class ConfigFolder {
public:
    ConfigFolder() { QDir(m_dir.Path()).mkpath(QStringLiteral("config")); }
    QString Setting() const { return m_dir.File(QStringLiteral("config/setting.ini")); }
    QString File(const QString& name) const { return m_dir.File(QStringLiteral("config/") + name); }
    // Writes the lines (CRLF) as the whole file.
    void Write(const QStringList& lines) const
    {
        testenv::WriteAll(Setting(), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    QString Value(const QString& section, const QString& key) const
    {
        return platform::GetPrivateProfileString(section, key, QStringLiteral("<missing>"), Setting());
    }

private:
    testenv::ScratchDir m_dir;
};

struct FakePowerSink : IPowerTypeSink {
    QList<int> types;
    void ApplyPowerType(int type) override { types.append(type); }
};

struct FakeCameraSink : ISecondCameraSink, IVideoTypeSink {
    QList<bool> enables;
    QList<int> videoTypes;
    void EnableSecondCamera(bool enable) override { enables.append(enable); }
    void SetVideoType(int type) override { videoTypes.append(type); }
};

struct FakeSpeedSink : ISpeedUnitSink {
    QList<int> units;
    void SetSpeedUnit(int unit) override { units.append(unit); }
};

struct FakeZones : ITimeZoneSource {
    ZoneRules rules;
    ZoneRules CurrentZone() const override { return rules; }
};

// The service tabs as keys ("DMS4"), and the spare rows' last state.
struct FakeServiceSinks : IServiceTabsSink, IServiceFieldsSink {
    QStringList tabs;
    int tabCalls = 0;
    bool fieldsShown = true;
    void SetServiceTabs(const QList<LangKey>& keys) override
    {
        ++tabCalls;
        tabs.clear();
        for (const LangKey& k : keys)
            tabs << QString::fromLatin1(k.key);
    }
    void ShowServiceFields(bool show) override { fieldsShown = show; }
};

} // namespace pagetest
