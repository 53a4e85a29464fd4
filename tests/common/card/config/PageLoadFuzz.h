#pragma once
// One page model's load of a card's setting.ini made of hostile bytes: it must end with values,
// never crash, hang or read past what it was given. The first byte picks the edition.
#include "common/card/config/IPowerTypeSink.h"
#include "common/card/config/ISecondCameraSink.h"
#include "common/card/config/IServiceFieldsSink.h"
#include "common/card/config/IServiceTabsSink.h"
#include "common/card/config/IVideoTypeSink.h"
#include "support/FuzzInputFile.h"

#include <QDir>
#include <QTemporaryDir>

namespace pagefuzz {

struct Sinks : IPowerTypeSink, ISecondCameraSink, IVideoTypeSink, IServiceTabsSink, IServiceFieldsSink {
    void ApplyPowerType(int) override {}
    void EnableSecondCamera(bool) override {}
    void SetVideoType(int) override {}
    void SetServiceTabs(const QList<LangKey>&) override {}
    void ShowServiceFields(bool) override {}
};

template <typename Load>
int Run(const uint8_t* data, size_t size, Load load)
{
    static QTemporaryDir dir;
    static const bool made = QDir(dir.path()).mkpath(QStringLiteral("config"));
    const QString setting = dir.filePath(QStringLiteral("config/setting.ini"));
    if (!made || !fuzzfile::Write(setting, data, size))
        return 0;
    static const int kVendors[] = {0, 11, 22};
    load(size ? kVendors[data[0] % 3] : 0, setting);
    return 0;
}

} // namespace pagefuzz
