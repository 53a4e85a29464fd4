#include "CardVersion.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString CardVersionPath(const QString& root)
{
    return platform::JoinPath(platform::JoinPath(root, QStringLiteral("device_info")), QStringLiteral("version.ini"));
}

bool WriteCardVersion(const QString& root, const QString& firmware, QString* error)
{
    const QString path = CardVersionPath(root);
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1").arg(folder);
        return false;
    }
    QFile f(path);
    const QByteArray text = "[INFO]\r\nVERSION=" + firmware.toLatin1();
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(text) != text.size() || !f.flush()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}
