/*
 * Finds the settings file that belongs beside a backup memo and reads its privacy mask;
 * LoadBackupMask takes the path MemoSettingsPath gives.
 */
#include "BackupMemo.h"

#include "platform/PrivateProfile.h"

QString MemoSettingsPath(const QString& memoPath)
{
    if (!memoPath.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        return {};
    const QString ext = memoPath.right(3);
    QString ini = QStringLiteral("ini");
    // Copies the case letter by letter: "a.TxT" gives "a.InI".
    for (int i = 0; i < 3; ++i)
        if (ext[i].isUpper())
            ini[i] = ini[i].toUpper();
    return memoPath.left(memoPath.size() - 3) + ini;
}

bool LoadBackupMask(const QString& settingsPath, std::array<uint8_t, 1024>& mask)
{
    mask.fill(0);
    if (settingsPath.isEmpty())
        return false;
    if (platform::GetPrivateProfileStruct(QStringLiteral("GUI"), QStringLiteral("MOSAIC"), mask.data(), mask.size(),
                                          settingsPath))
        return true;
    // Zeroed again, so the mask is all zero whatever the failed read left in it.
    mask.fill(0);
    return false;
}
