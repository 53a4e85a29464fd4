#pragma once
// A card's tree of recordings for the benches that walk cards: `days` day folders under
// media/normal, `hours` hour folders in each, `perHour` recordings in each hour, each file
// holding `content`; named as the recorder names them.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

inline void WriteRecordingTree(const QString& root, int days, int hours, int perHour, const QByteArray& content)
{
    int sequence = 1;
    for (int d = 0; d < days; ++d) {
        const QString day = QStringLiteral("2024%1%2").arg(5 + d / 28, 2, 10, QLatin1Char('0')).arg(1 + d % 28, 2, 10, QLatin1Char('0'));
        for (int h = 0; h < hours; ++h) {
            const QString folder = root + QStringLiteral("/media/normal/%1/%2").arg(day).arg(h, 2, 10, QLatin1Char('0'));
            QDir().mkpath(folder);
            for (int i = 0; i < perHour; ++i, ++sequence) {
                QFile f(folder + QStringLiteral("/%1_%2_%3%400_001.mdt")
                                     .arg(sequence, 10, 10, QLatin1Char('0'))
                                     .arg(day)
                                     .arg(h, 2, 10, QLatin1Char('0'))
                                     .arg(i * 60 / perHour, 2, 10, QLatin1Char('0')));
                if (f.open(QIODevice::WriteOnly))
                    f.write(content);
            }
        }
    }
}
