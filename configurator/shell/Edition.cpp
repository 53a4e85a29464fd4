/*
 * Maps the vendor number to the per-user folder words and the version texts; vendors 22 and 11 get
 * their own words, any other number the default pair.
 */
#include "Edition.h"

EditionWords EditionWordsOf(int vendor)
{
    if (vendor == 22)
        return {QStringLiteral("Setkit"), QStringLiteral("LM4400")};
    if (vendor == 11)
        return {QStringLiteral("Varnel"), QStringLiteral("Setkit MV8")};
    return {QStringLiteral("Halvorn"), QStringLiteral("Setkit RQ5500D")};
}

QString FirmwareVersion(int vendor)
{
    return vendor == 11 ? QStringLiteral("1.4.2") : QStringLiteral("1.4.1");
}

QString PcVersion()
{
    // The project's version, the same the package and Roadlens's About box show.
    return QStringLiteral(RL_PROGRAM_VERSION);
}

QString CombinedVersionText(int vendor)
{
    // For vendor 11 this gives FW1.4.2_PC<version>_V1.rc1.
    return QStringLiteral("FW%1_PC%2_%3").arg(FirmwareVersion(vendor), PcVersion(), QStringLiteral("V1.rc1"));
}
