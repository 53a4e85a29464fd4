// Seeds of the day-judging fuzz target: scoring settings as bytes (the defaults, then hostile
// ones) followed by the first records of a generated driving log.
//   judge_day_seeds <out folder> <folder of generated logs>
#include "roadlens/app/EdrSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

QByteArray Bytes(const EdrSettings& s) { return QByteArray(reinterpret_cast<const char*>(&s), sizeof s); }

template <typename T, typename F>
void Every(EdrSettings& s, F value)
{
    // Every 32-bit field: the struct is arrays of int32 and float, no padding.
    static_assert(sizeof(EdrSettings) % 4 == 0);
    auto* words = reinterpret_cast<unsigned char*>(&s);
    for (size_t at = 0; at < sizeof s; at += 4) {
        T v = value(at);
        std::memcpy(words + at, &v, 4);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QList<QPair<QString, QByteArray>> settings;
    settings.append({QStringLiteral("defaults"), Bytes(EdrSettings{})});
    EdrSettings zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof zero);
    settings.append({QStringLiteral("zero"), Bytes(zero)});
    EdrSettings high;
    Every<int32_t>(high, [](size_t) { return INT_MAX; });
    settings.append({QStringLiteral("int-max"), Bytes(high)});
    EdrSettings low;
    Every<int32_t>(low, [](size_t) { return INT_MIN; });
    settings.append({QStringLiteral("int-min"), Bytes(low)});
    EdrSettings nan = EdrSettings{};
    for (auto& row : nan.judge)
        row = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e30f, 1e30f};
    settings.append({QStringLiteral("nan-grades"), Bytes(nan)});

    // A few hundred records keep one run of the target quick.
    constexpr qsizetype kLogBytes = 48 * 1024;
    // Every fourth hour of the day and the last log (the damaged variants end the day).
    const QDir logs(QString::fromLocal8Bit(argv[2]));
    const QStringList names = logs.entryList({QStringLiteral("*.drv")}, QDir::Files, QDir::Name);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i % 4 != 0 && i != names.size() - 1)
            continue;
        QFile log(logs.filePath(names[i]));
        if (!log.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray records = log.read(kLogBytes);
        const QString base = QFileInfo(log.fileName()).completeBaseName();
        for (const auto& [name, bytes] : settings) {
            QFile seed(QDir(out).filePath(base + QLatin1Char('-') + name));
            if (!seed.open(QIODevice::WriteOnly | QIODevice::Truncate) || seed.write(bytes + records) < 0)
                return 1;
        }
    }
    QFile done(QDir(out).filePath(QStringLiteral(".done")));
    return done.open(QIODevice::WriteOnly) ? 0 : 1;
}
