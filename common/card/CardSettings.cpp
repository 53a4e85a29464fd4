/*
 * Reads and writes the card's setting.ini through the platform's private-profile calls. ConfigFile
 * binds one path, decoding titles from backslash-u escapes on read and escaping them on write,
 * with numbers in decimal. Reading passes each field's default from a fresh CardSettings as the
 * fallback; writing runs every Put inside one CProfileBatch and reports failure when the batch
 * commit or any Put failed.
 */
#include "CardSettings.h"

#include "common/core/UnicodeEscape.h"
#include "platform/Folders.h"
#include "platform/PrivateProfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kDevice = QStringLiteral("DEVICE");
const QString kEvent = QStringLiteral("EVENT");
const QString kRecord = QStringLiteral("RECORD");

// AlarmInKey(10) yields ALARMIN10_TITLE, a key of its own beside ALARMIN0..3.
QString AlarmInKey(int i) { return QStringLiteral("ALARMIN%1_TITLE").arg(i); }
QString AlarmOutKey(int i) { return QStringLiteral("ALARMOUT%1_TITLE").arg(i); }
QString SignalKey(int i) { return QStringLiteral("SIGNAL%1_TITLE").arg(i); }

class ConfigFile {
public:
    explicit ConfigFile(QString path) : m_path(std::move(path)) {}

    QString Title(const QString& section, const QString& key, const QString& def) const
    {
        return DecodeUnicodeEscapes(platform::GetPrivateProfileString(section, key, def, m_path));
    }
    int Int(const QString& section, const QString& key, int def) const
    {
        return platform::GetPrivateProfileInt(section, key, def, m_path);
    }
    void SetTitle(const QString& section, const QString& key, const QString& title)
    {
        Put(section, key, EscapeUnicode(title));
    }
    void SetInt(const QString& section, const QString& key, int value) { Put(section, key, QString::number(value)); }
    bool Ok() const { return m_ok; }

private:
    void Put(const QString& section, const QString& key, const QString& value)
    {
        // The write runs before the && so every key is still attempted after a failure, while one
        // failed write keeps m_ok false.
        m_ok = platform::WritePrivateProfileString(section, key, value, m_path) && m_ok;
    }

    QString m_path;
    // True until a Put fails; checked once, after the batch commits.
    bool m_ok = true;
};

} // namespace

QString CardSettingsPath(const QString& root)
{
    return platform::JoinPath(platform::JoinPath(root, QStringLiteral("config")), QStringLiteral("setting.ini"));
}

CardSettings ReadCardSettings(const QString& root)
{
    const ConfigFile f(CardSettingsPath(root));
    CardSettings s;
    // Each read falls back to the member's default initializer, so a missing key leaves, for
    // example, CH0_TITLE at CAM1.
    s.cameraTitle = f.Title(kDevice, QStringLiteral("CH0_TITLE"), s.cameraTitle);
    s.powerType = f.Int(kDevice, QStringLiteral("POWERTYPE"), s.powerType);
    for (int i = 0; i < 4; ++i)
        s.alarmInTitles[size_t(i)] = f.Title(kEvent, AlarmInKey(i), s.alarmInTitles[size_t(i)]);
    // Read whatever POWERTYPE says; TitlesOf picks between this title and ALARMIN0.
    s.alarmIn10Title = f.Title(kEvent, AlarmInKey(10), s.alarmIn10Title);
    for (int i = 0; i < 2; ++i)
        s.alarmOutTitles[size_t(i)] = f.Title(kEvent, AlarmOutKey(i), s.alarmOutTitles[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        s.signalTitles[size_t(i)] = f.Title(kEvent, SignalKey(i), s.signalTitles[size_t(i)]);
    s.eventPreSeconds = f.Int(kRecord, QStringLiteral("EVTREC_PRE"), s.eventPreSeconds);
    s.eventPostSeconds = f.Int(kRecord, QStringLiteral("EVTREC_POST"), s.eventPostSeconds);
    return s;
}

bool WriteCardSettings(const QString& root, const CardSettings& s, QString* error)
{
    const QString path = CardSettingsPath(root);
    const QString folder = QFileInfo(path).path();
    // mkpath also succeeds when the folder already exists, so only a real failure stops here.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1").arg(folder);
        return false;
    }
    // The batch outlives every Put below and is committed only after the last one.
    platform::CProfileBatch batch(path);
    ConfigFile f(path);
    f.SetTitle(kDevice, QStringLiteral("CH0_TITLE"), s.cameraTitle);
    f.SetInt(kDevice, QStringLiteral("POWERTYPE"), s.powerType);
    for (int i = 0; i < 4; ++i)
        f.SetTitle(kEvent, AlarmInKey(i), s.alarmInTitles[size_t(i)]);
    f.SetTitle(kEvent, AlarmInKey(10), s.alarmIn10Title);
    for (int i = 0; i < 2; ++i)
        f.SetTitle(kEvent, AlarmOutKey(i), s.alarmOutTitles[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        f.SetTitle(kEvent, SignalKey(i), s.signalTitles[size_t(i)]);
    f.SetInt(kRecord, QStringLiteral("EVTREC_PRE"), s.eventPreSeconds);
    f.SetInt(kRecord, QStringLiteral("EVTREC_POST"), s.eventPostSeconds);
    // Fails when the commit fails or any single Put failed; the error names the file, not the key.
    if (!batch.Commit() || !f.Ok()) {
        if (error)
            *error = QStringLiteral("Cannot write the card configuration %1").arg(path);
        return false;
    }
    return true;
}
