#pragma once
// The process's resident memory, as the benches print it beside their figures.
#include <QByteArray>
#include <QFile>

// Resident memory in MB ("VmRSS:"), or its peak ("VmHWM:"); 0 when it cannot be read.
inline double ResidentMb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}
