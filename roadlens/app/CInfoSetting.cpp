/*
 * Keeps the viewer's settings in memory and in a per-user profile file. SetUpFolders runs first:
 * it reads the vendor number from the program folder's roadlens.ini, uses the vendor's two folder
 * words to nest both the output folders under Documents and the user file under app data, and
 * creates those folders. Load fills every member from the user file, falling back to built-in or
 * locale defaults. Each Save method updates its members and then writes its keys through
 * Profile::Batch as one commit of the file. Current and SetCurrent share one process-wide pointer
 * to the active object.
 */
#include "CInfoSetting.h"

#include "DateTimeText.h"
#include "EdrScoringKeys.h"
#include "PasswordHash.h"
#include "common/core/PathUtils.h"
#include "TextNumbers.h"
#include "common/core/Language.h"
#include "platform/Folders.h"
#include "platform/PrivateProfile.h"

#include <QDir>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>

namespace {

// Read by Current and set by SetCurrent. It only points at the object and never owns or frees it.
std::atomic<CInfoSetting*> g_current{nullptr};

const QString kGui = QStringLiteral("GUI");
const QString kRunParam = QStringLiteral("RunParam");
const QString kVarnel = QStringLiteral("Varnel");
const QString kEdr = QStringLiteral("EDR");

// These folders are created under the output root by CreateOutputFolders and serve as Load's
// default video, still, backup and meta folders.
const char* const kOutputSubfolders[] = {"VIDEO", "JPG", "BACKUP", "META"};
// The eight keys of a check group with the member each one fills.
struct CheckKey {
    const char* key;
    int32_t DB_DRV_CheckGroup::*member;
};
// The read order used by Load. SaveEDRSettings writes the same eight keys from its own table.
const CheckKey kCheckKeys[] = {
    {"SPEED", &DB_DRV_CheckGroup::speed},
    {"RPM", &DB_DRV_CheckGroup::rpm},
    {"GX", &DB_DRV_CheckGroup::gx},
    {"CNTSPDSEC", &DB_DRV_CheckGroup::cntSpdSec},
    {"CNTECOSPDSEC", &DB_DRV_CheckGroup::cntEcoSpdSec},
    {"CNTRPMSEC", &DB_DRV_CheckGroup::cntRpmSec},
    {"ECOSPEED", &DB_DRV_CheckGroup::ecoSpeed},
    {"IDLE_TIME", &DB_DRV_CheckGroup::idleTime},
};

QString Key(const char* key)
{
    return QString::fromLatin1(key);
}

// Check groups are numbered from 0; for example, n = 3 gives section CHKGRP3.
QString CheckGroupSection(int n)
{
    return QStringLiteral("CHKGRP%1").arg(n);
}

// The viewer options written together, in the order the options writer writes them.
struct OptionKey {
    const char* key;
    int CInfoSetting::*member;
    int def;
};
// Twenty-five options. Load reads them all and SaveOptions writes them all, both from this one
// table, so adding a row covers both directions.
const OptionKey kOptionKeys[] = {
    {"LANGUAGE", &CInfoSetting::language, 0},
    {"USEMILE", &CInfoSetting::useMile, 999},
    {"SPEEDDISPLAY", &CInfoSetting::speedDisplay, 1},
    {"DATEFORMAT", &CInfoSetting::dateFormat, 999},
    {"TIMEFORMAT", &CInfoSetting::timeFormat, 0},
    {"SMARTCALIBRATION", &CInfoSetting::smartCalibration, 0},
    {"AUDIOGAIN", &CInfoSetting::audioGain, 10},
    {"GRAPHMAXSPEED", &CInfoSetting::graphMaxSpeed, 100},
    {"GRAPHMAXG", &CInfoSetting::graphMaxG, 1},
    {"GRAPHMAXRPM", &CInfoSetting::graphMaxRpm, 4000},
    {"MAXSPEED", &CInfoSetting::maxSpeed, 100},
    {"MAXRPM", &CInfoSetting::maxRpm, 3000},
    {"CHECKECOSPEEDFROM", &CInfoSetting::checkEcoSpeedFrom, 30},
    {"CHECKECOSPEEDTO", &CInfoSetting::checkEcoSpeedTo, 60},
    {"CHECKMAXSPEED", &CInfoSetting::checkMaxSpeed, 80},
    {"CHECKMAXRPM", &CInfoSetting::checkMaxRpm, 2400},
    {"MAXGVALUE", &CInfoSetting::maxGValue, 1},
    {"CHECKGVALUE", &CInfoSetting::checkGValue, 400},
    {"LAYOUTTYPE", &CInfoSetting::layoutType, 0},
    {"LAYOUTINTERLOCK", &CInfoSetting::layoutInterlock, 0},
    {"IMAGESOFTEN", &CInfoSetting::imagesOften, 0},
    {"MOSAICPCSETTING", &CInfoSetting::mosaicPcSetting, 0},
    {"MOSAICBACKUP", &CInfoSetting::mosaicBackup, 1},
    {"DEINTERLACE", &CInfoSetting::deinterlace, 99},
    {"DISPLAYTIME", &CInfoSetting::displayTime, 0},
};

// Text fields of the upload form, all read from and written to the kVarnel section.
struct UploadKey {
    const char* key;
    QString CInfoSetting::*member;
};
const UploadKey kUploadFormKeys[] = {
    {"NameFirst", &CInfoSetting::nameFirst},       {"NameLast", &CInfoSetting::nameLast},
    {"Company", &CInfoSetting::company},           {"PolicyNumber", &CInfoSetting::policyNumber},
    {"ContactNumber", &CInfoSetting::contactNumber}, {"Email", &CInfoSetting::email},
    {"RegistrationNumber", &CInfoSetting::registrationNumber},
};

// Used when UploadWebPage is missing or blank.
const QString kDefaultUploadWebPage = QStringLiteral("https://www.roadlens.example/upload");

// Reads four little-endian 32-bit words as left, top, right, bottom. For example, bytes FF FF FF
// FF give -1 through the signed cast.
RECT RectFromBytes(const unsigned char* b)
{
    auto word = [b](int i) {
        return static_cast<int32_t>(uint32_t(b[4 * i]) | uint32_t(b[4 * i + 1]) << 8 | uint32_t(b[4 * i + 2]) << 16
                                    | uint32_t(b[4 * i + 3]) << 24);
    };
    return RECT{word(0), word(1), word(2), word(3)};
}

// The inverse of RectFromBytes. It fills exactly 16 bytes, low byte first.
void RectToBytes(const RECT& r, unsigned char* b)
{
    const int32_t v[4] = {r.left, r.top, r.right, r.bottom};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            b[4 * i + k] = static_cast<unsigned char>(uint32_t(v[i]) >> (8 * k));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Profile access on one file.

namespace {

// Wraps one profile file. With an empty file name every read returns its default, and Batch
// refuses to write.
class Profile {
public:
    explicit Profile(const QString& file) : m_file(file) {}

    int Int(const QString& section, const char* key, int def) const
    {
        if (m_file.isEmpty())
            return def;
        return platform::GetPrivateProfileInt(section, Key(key), def, m_file);
    }
    int Int(const QString& section, const QString& key, int def) const
    {
        if (m_file.isEmpty())
            return def;
        return platform::GetPrivateProfileInt(section, key, def, m_file);
    }
    // A missing key or an empty value gives the default.
    QString String(const QString& section, const QString& key, const QString& def) const
    {
        if (m_file.isEmpty())
            return def;
        const QString value = platform::GetPrivateProfileString(section, key, def, m_file);
        // A blank or whitespace-only value counts as missing. A non-blank value is returned
        // untrimmed.
        return value.trimmed().isEmpty() ? def : value;
    }
    QString String(const QString& section, const char* key, const QString& def) const
    {
        return String(section, Key(key), def);
    }
    // A float kept as text: an empty value gives the default, a text that is no number 0.
    float Float(const QString& section, const QString& key, float def) const
    {
        if (m_file.isEmpty())
            return def;
        // The default is handed over as text with six decimals, so a missing key parses back to
        // the default; for example, 1.5 becomes "1.500000" and then 1.5.
        const QString text = platform::GetPrivateProfileString(section, key, FormatFixed(def, 6), m_file).trimmed();
        return text.isEmpty() ? def : static_cast<float>(LeadingDouble(text));
    }
    // Zeroed first, so an absent or damaged structure reads as zeros.
    RECT Rect(const QString& section, const char* key) const
    {
        unsigned char bytes[16] = {};
        if (!m_file.isEmpty())
            platform::GetPrivateProfileStruct(section, Key(key), bytes, sizeof bytes, m_file);
        return RectFromBytes(bytes);
    }
    // Unlike Rect, a missing or failed structure leaves r as it was and returns false.
    bool RectInto(const QString& section, const char* key, RECT& r) const
    {
        unsigned char bytes[16];
        if (m_file.isEmpty() || !platform::GetPrivateProfileStruct(section, Key(key), bytes, sizeof bytes, m_file))
            return false;
        r = RectFromBytes(bytes);
        return true;
    }

    bool WriteInt(const QString& section, const QString& key, int value) const
    {
        return WriteString(section, key, QString::number(value));
    }
    bool WriteInt(const QString& section, const char* key, int value) const
    {
        return WriteInt(section, Key(key), value);
    }
    bool WriteString(const QString& section, const QString& key, const QString& value) const
    {
        // A null value would delete the key; an empty member is written as an empty value.
        return platform::WritePrivateProfileString(section, key, value.isNull() ? QStringLiteral("") : value, m_file);
    }
    bool WriteString(const QString& section, const char* key, const QString& value) const
    {
        return WriteString(section, Key(key), value);
    }
    bool WriteRect(const QString& section, const char* key, const RECT& r) const
    {
        unsigned char bytes[16];
        RectToBytes(r, bytes);
        return platform::WritePrivateProfileStruct(section, Key(key), bytes, sizeof bytes, m_file);
    }

    // Runs a group of writes as one atomic rewrite of the file; true when every write and the
    // rewrite worked.
    bool Batch(const std::function<bool(const Profile&)>& writes) const
    {
        if (m_file.isEmpty())
            return false;
        platform::CProfileBatch batch(m_file);
        const bool wrote = writes(*this);
        const bool committed = batch.Commit();
        return wrote && committed;
    }

private:
    QString m_file;
};

} // namespace

// ---------------------------------------------------------------------------------------------

CInfoSetting::CInfoSetting()
    : CInfoSetting(Locations{platform::ProgramFolder(), platform::DocumentsFolder(), platform::AppDataFolder()})
{
}

// Gives each of the zoom arrays a first value of 1 before any load, the same as the first field of
// Load's default ZOOM text.
CInfoSetting::CInfoSetting(const Locations& locations)
{
    for (auto& z : zoom)
        z[0] = 1;
    SetUpFolders(locations);
}

CInfoSetting* CInfoSetting::Current()
{
    return g_current.load();
}

void CInfoSetting::SetCurrent(CInfoSetting* settings)
{
    g_current.store(settings);
}

// Sets programFolder, vendorNumber, the two folder words, outputRoot and userFile, in that order,
// because later steps use the earlier ones. An unknown vendor number clears both words, so nothing
// is nested. For example, vendor 11 with app-data folder A gives A/<company word>/<product
// word>/roadlens.ini.
void CInfoSetting::SetUpFolders(const Locations& locations)
{
    programFolder = locations.programFolder;
    const QString vendorFile = programFolder.isEmpty() ? QString()
                                                       : platform::JoinPath(programFolder, QStringLiteral("roadlens.ini"));
    vendorNumber = vendorFile.isEmpty() ? 0 : Profile(vendorFile).Int(kRunParam, "VENDER", 0);
    switch (vendorNumber) {
    case 0:
        companyWord = QStringLiteral("Halvorn");
        productWord = QStringLiteral("RQ5500D");
        break;
    case 11:
        companyWord = QStringLiteral("Varnel");
        productWord = QStringLiteral("MV8");
        break;
    case 22:
        companyWord = QStringLiteral("Roadlens");
        productWord = QStringLiteral("LM4400");
        break;
    default:
        companyWord.clear();
        productWord.clear();
        break;
    }

    m_documentsFolder = locations.documentsFolder;
    // Needs the folder words set above, since they name the nested output folders.
    CreateOutputFolders();

    userFile.clear();
    if (!locations.appDataFolder.isEmpty()) {
        QString folder = locations.appDataFolder;
        for (const QString& word : {companyWord, productWord}) {
            if (!word.isEmpty())
                folder = platform::JoinPath(folder, word);
        }
        // userFile is set even when mkpath fails; later profile writes would then fail.
        QDir().mkpath(folder);
        userFile = platform::JoinPath(folder, QStringLiteral("roadlens.ini"));
    }
}

// Creates the vendor folders one level at a time plus the four subfolders under the deepest one.
// Calling mkpath before testing ok means every folder is tried even after a failure. With no
// documents folder, outputRoot is cleared, and Load then leaves the output folders empty by
// default.
bool CInfoSetting::CreateOutputFolders()
{
    if (m_documentsFolder.isEmpty()) {
        outputRoot.clear();
        return false;
    }
    outputRoot = m_documentsFolder;
    QStringList folders;
    for (const QString& word : {companyWord, productWord}) {
        if (!word.isEmpty()) {
            outputRoot = platform::JoinPath(outputRoot, word);
            folders << outputRoot;
        }
    }
    for (const char* sub : kOutputSubfolders)
        folders << platform::JoinPath(outputRoot, QString::fromLatin1(sub));
    bool ok = true;
    for (const QString& f : folders)
        ok = QDir().mkpath(f) && ok;
    return ok;
}

// Switches the language file and reloads the AM/PM texts that depend on it; always returns 1.
int CInfoSetting::SelectLanguageFile(int index)
{
    ::SelectLanguageFile(languageFile, index, LangTable::Roadlens, programFolder);
    LoadAmPmTexts();
    return 1;
}

// Only the US imperial system gives miles (1); every other measurement system, including the UK
// one, gives 0.
int CInfoSetting::UseMileFromLocale(const QLocale& locale)
{
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? 1 : 0;
}

// The pattern must end in a year. For example, "M/d/yyyy" gives 1, "dd.MM.yyyy" gives 2, and
// "yyyy-MM-dd" gives 0 because it ends in d.
int CInfoSetting::DateFormatFromShortDatePattern(const QString& pattern)
{
    if (pattern.isEmpty() || pattern.back().toLower() != QLatin1Char('y'))
        return 0;
    const QChar first = pattern.front().toLower();
    if (first == QLatin1Char('m'))
        return 1;
    if (first == QLatin1Char('d'))
        return 2;
    return 0;
}

// Resets the title arrays, then reads every section. When userFile is empty, each read returns its
// default, so Load still leaves a full default state.
void CInfoSetting::Load()
{
    const Profile p(userFile);
    dateFormat = timeFormat = useMile = 0;
    loadFlag = 1;

    for (int i = 0; i < 4; ++i)
        alarmInTitles[i] = QStringLiteral("ALARM%1").arg(i + 1);
    alarmOutTitles = {};
    signalTitles = {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Brake"), QStringLiteral("Reverse"),
                    QStringLiteral("CarPluse"), QStringLiteral("Turn"), QStringLiteral("Accel"), QStringLiteral("Brake"),
                    QStringLiteral("Shock")};
    cameraTitles = {};
    cameraTitles[0] = QStringLiteral("CAM1");

    language = p.Int(kGui, "LANGUAGE", 0);
    viewMode = p.Int(kGui, "VIEWMODE", 1);
    // Only modes 0 to 8 are kept; anything else falls back to 1.
    if (viewMode < 0 || viewMode > 8)
        viewMode = 1;
    audioChannel = p.Int(kGui, "AUDIOCH", -1);
    gsensorCheck = p.Int(kGui, "GSENSORCHECK", 0x70000);
    // Only a hash counts; an old scrambled number or "0" leaves no viewer password.
    const QString storedPassword = p.String(kGui, "VIEWERPASSWD", QString()).trimmed();
    viewerPasswordHash = IsPasswordHash(storedPassword) ? storedPassword : QString();

    for (int c = 0; c < 8; ++c)
        mirror[c] = p.Int(kGui, QStringLiteral("MIRRORVAL%1").arg(c + 1), 0);
    mosaic.fill(0);
    // A failed structure read resets the whole array to zero, whatever the read may have left in
    // it.
    if (!userFile.isEmpty() && !platform::GetPrivateProfileStruct(kGui, QStringLiteral("MOSAIC"), mosaic.data(), mosaic.size(), userFile))
        mosaic.fill(0);

    // LANGUAGE is read again here with the same key and default as above, so the value does not
    // change.
    for (const OptionKey& o : kOptionKeys)
        this->*o.member = p.Int(kGui, o.key, o.def);
    // 999 means no stored choice, so the system locale decides. SaveOptions then stores the
    // resolved 0 or 1, and later loads no longer consult the locale.
    if (useMile == 999)
        useMile = UseMileFromLocale(QLocale());
    if (dateFormat == 999)
        dateFormat = DateFormatFromShortDatePattern(QLocale().dateFormat(QLocale::ShortFormat));

    // Without a documents folder there is no output root and no default output folder.
    const auto output = [this](const char* sub) {
        return outputRoot.isEmpty() ? QString() : platform::JoinPath(outputRoot, QString::fromLatin1(sub));
    };
    // A blank stored folder falls back to the subfolder of the output root, or to empty when there
    // is no root.
    saveAviFolder = p.String(kRunParam, "SAVEAVIFOLDER", output("VIDEO"));
    saveJpgFolder = p.String(kRunParam, "SAVEJPGFOLDER", output("JPG"));
    hddLoadFolder = p.String(kRunParam, "HDDLoadFolder", QString());
    backupFolder = p.String(kRunParam, "BACKUPFOLDER", output("BACKUP"));
    saveMetaFolder = p.String(kRunParam, "SAVEMETAFOLDER", output("META"));
    ReadScrambleConstants();

    appWidth = p.Int(kGui, "APPWIDTH", 1024);
    appHeight = p.Int(kGui, "APPHEIGHT", 600);
    appTop = p.Int(kGui, "APPTOP", 1024);
    appLeft = p.Int(kGui, "APPLEFT", 600);
    mapRect = p.Rect(kGui, "MAPRECT");
    gsensorRect = p.Rect(kGui, "GSENSORRECT");
    externalRect = p.Rect(kGui, "EXTERNALRECT");
    mapVisible = p.Int(kGui, "MAPVISIBLE", 0);
    gsensorVisible = p.Int(kGui, "GSENSORVISIBLE", 0);

    // POSCHANNELi defaults to i, so a missing key leaves pane i at position i.
    for (int i = 0; i < 9; ++i)
        paneOrder[i] = p.Int(kGui, QStringLiteral("POSCHANNEL%1").arg(i), i);
    for (int i = 0; i < 9; ++i) {
        // Each ZOOMi value is text holding 12 comma-separated numbers; the default text gives {1,
        // 0, ..., 0}.
        QString text = p.String(kGui, QStringLiteral("ZOOM%1").arg(i), QStringLiteral("1,0,0,0,0,0,0,0,0,0,0,0"));
        for (int k = 0; k < 12; ++k)
            zoom[i][k] = LeadingInt(ExtractToken(text, QStringLiteral(",")));
    }

    uploadCloud = p.Int(kVarnel, "UploadCloud", 0);
    uploadWebPage = p.String(kVarnel, "UploadWebPage", kDefaultUploadWebPage);
    for (const UploadKey& u : kUploadFormKeys)
        this->*u.member = p.String(kVarnel, u.key, QString());

    EdrSettings& e = edr;
    // A default-built EdrSettings supplies the default of every EDR key, so any missing key keeps
    // the built-in value.
    EdrSettings defaults;
    e.gridSpeed = p.Int(kEdr, "GRID_SPEED", defaults.gridSpeed);
    e.gridRpm = p.Int(kEdr, "GRID_RPM", defaults.gridRpm);
    e.gridMinValue = p.Int(kEdr, "GRID_MINVALUE", defaults.gridMinValue);
    e.gridGValue = p.Int(kEdr, "GRID_GVALUE", defaults.gridGValue);
    // Ten check groups, CHKGRP0 to CHKGRP9, with eight integer keys each.
    for (int n = 0; n < 10; ++n) {
        const QString section = CheckGroupSection(n);
        for (const CheckKey& k : kCheckKeys)
            e.checkGroups[n].*k.member = p.Int(section, k.key, defaults.checkGroups[n].*k.member);
    }
    // Both lists are matched by index, which relies on ScoringKeyFields returning fields in the
    // same order for any EdrSettings.
    const QList<EdrKeyField> defaultFields = ScoringKeyFields(defaults);
    const QList<EdrKeyField> fields = ScoringKeyFields(e);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const EdrKeyField& f = fields[i];
        // Fixed2 fields are stored as decimal text and read as floats; every other form goes
        // through the integer helpers.
        if (f.form == EdrKeyForm::Fixed2)
            *f.real = p.Float(kEdr, f.key, *defaultFields[i].real);
        else
            SetScoringKeyFileInt(f, p.Int(kEdr, f.key, ScoringKeyFileInt(defaultFields[i])));
    }
}

// Starts from the default constants and replaces them only when PWSCRAMBLE has exactly four
// integers that pass IsValid. For example, "1,2,x,4" or three values keep the defaults.
void CInfoSetting::ReadScrambleConstants()
{
    scramble = PasswordScrambleConstants();
    const QStringList parts = Profile(userFile).String(kRunParam, "PWSCRAMBLE", QString()).split(QLatin1Char(','));
    if (parts.size() != 4)
        return;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return;
    }
    const PasswordScrambleConstants read{v[0], v[1], v[2], v[3]};
    if (read.IsValid()) // only constants that round-trip replace the defaults
        scramble = read;
}

// ---------------------------------------------------------------------------------------------
// Writers

bool CInfoSetting::SaveViewMode(int mode)
{
    // Like the other Save methods, this changes the member before writing, so memory holds the new
    // value even when the write fails.
    viewMode = mode;
    return Profile(userFile).Batch([&](const Profile& p) { return p.WriteInt(kGui, "VIEWMODE", viewMode); });
}

bool CInfoSetting::SaveAudioChannel()
{
    // Resets the channel to 0 in both memory and the file, whatever it was before.
    audioChannel = 0;
    return Profile(userFile).Batch([&](const Profile& p) { return p.WriteInt(kGui, "AUDIOCH", 0); });
}

bool CInfoSetting::SaveMirror(int channel, int value)
{
    // An index outside the array fails without any change. Keys count from 1, so channel 0 is
    // stored as MIRRORVAL1.
    if (channel < 0 || channel >= int(mirror.size()))
        return false;
    mirror[channel] = value;
    return Profile(userFile).Batch(
        [&](const Profile& p) { return p.WriteInt(kGui, QStringLiteral("MIRRORVAL%1").arg(channel + 1), value); });
}

// Swaps the positions of panes a and b and rewrites all nine POSCHANNEL keys. For example, from
// the order 0..8 with a = 2 and b = 5, keys 2 and 5 become 5 and 2. An out-of-range index fails
// with no change.
bool CInfoSetting::SaveChannelOrder(int a, int b)
{
    if (a < 0 || a >= int(paneOrder.size()) || b < 0 || b >= int(paneOrder.size()))
        return false;
    // The panes stand in the stored order only when it names every position once; otherwise
    // they stand in channel order, and that is the order the exchange starts from.
    std::array<bool, 9> used{};
    bool valid = true;
    for (int position : paneOrder) {
        if (position < 0 || position >= int(used.size()) || used[size_t(position)])
            valid = false;
        else
            used[size_t(position)] = true;
    }
    if (!valid)
        for (int i = 0; i < int(paneOrder.size()); ++i)
            paneOrder[size_t(i)] = i;
    std::swap(paneOrder[size_t(a)], paneOrder[size_t(b)]);
    return Profile(userFile).Batch([&](const Profile& p) {
        bool ok = true;
        for (int i = 0; i < int(paneOrder.size()); ++i)
            ok = p.WriteInt(kGui, QStringLiteral("POSCHANNEL%1").arg(i), paneOrder[size_t(i)]) && ok;
        return ok;
    });
}

// Replaces one channel's 12 values and stores them as comma-joined text; for example, {2, 10, 0,
// ...} becomes "2,10,0,...".
bool CInfoSetting::SaveZoom(int channel, const std::array<int, 12>& values)
{
    if (channel < 0 || channel >= int(zoom.size()))
        return false;
    zoom[channel] = values;
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return Profile(userFile).Batch([&](const Profile& p) {
        return p.WriteString(kGui, QStringLiteral("ZOOM%1").arg(channel), parts.join(QLatin1Char(',')));
    });
}

// Derives all four values from mainWindowRect, which the caller must set first; the width and
// height come from the RECT's own Width and Height.
bool CInfoSetting::SaveWindowRect()
{
    appWidth = mainWindowRect.Width();
    appHeight = mainWindowRect.Height();
    appTop = mainWindowRect.top;
    appLeft = mainWindowRect.left;
    return Profile(userFile).Batch([&](const Profile& p) {
        bool ok = p.WriteInt(kGui, "APPWIDTH", appWidth);
        ok = p.WriteInt(kGui, "APPHEIGHT", appHeight) && ok;
        ok = p.WriteInt(kGui, "APPTOP", appTop) && ok;
        return p.WriteInt(kGui, "APPLEFT", appLeft) && ok;
    });
}

// When the caller reports the main window as not normal, nothing is written and the call still
// reports success.
bool CInfoSetting::SaveMapRect(bool mainWindowNormal)
{
    if (!mainWindowNormal)
        return true;
    return Profile(userFile).Batch([&](const Profile& p) { return p.WriteRect(kGui, "MAPRECT", mapRect); });
}

bool CInfoSetting::SaveExternalRect(bool mainWindowNormal)
{
    if (!mainWindowNormal)
        return true;
    return Profile(userFile).Batch([&](const Profile& p) { return p.WriteRect(kGui, "EXTERNALRECT", externalRect); });
}

// The check value is always written; the rectangle only when the main window is normal.
bool CInfoSetting::SaveGSensorRect(bool mainWindowNormal)
{
    return Profile(userFile).Batch([&](const Profile& p) {
        bool ok = p.WriteInt(kGui, "GSENSORCHECK", gsensorCheck);
        if (mainWindowNormal)
            ok = p.WriteRect(kGui, "GSENSORRECT", gsensorRect) && ok;
        return ok;
    });
}

bool CInfoSetting::SaveWindowVisibility(bool mapIsVisible, bool gsensorIsVisible)
{
    mapVisible = mapIsVisible ? 1 : 0;
    gsensorVisible = gsensorIsVisible ? 1 : 0;
    return Profile(userFile).Batch([&](const Profile& p) {
        const bool ok = p.WriteInt(kGui, "MAPVISIBLE", mapVisible);
        return p.WriteInt(kGui, "GSENSORVISIBLE", gsensorVisible) && ok;
    });
}

// 0 clears the password. Any other value must have four digits, 1000 to 9999; for example, 123 is
// rejected with no change. With no password the file gets "0", which Load treats as no password
// because it is not a hash.
bool CInfoSetting::SaveViewerPassword(int password)
{
    if (password != 0 && (password < 1000 || password > 9999))
        return false;
    const QString stored = password == 0 ? QString() : HashPassword(QString::number(password));
    viewerPasswordHash = stored;
    return Profile(userFile).Batch([&](const Profile& p) {
        return p.WriteString(kGui, "VIEWERPASSWD", stored.isEmpty() ? QStringLiteral("0") : stored);
    });
}

// False whenever no password is set, whatever number is given.
bool CInfoSetting::CheckViewerPassword(int password) const
{
    return HasViewerPassword() && VerifyPassword(QString::number(password), viewerPasswordHash);
}

// Writes only LANGUAGE; SaveOptions rewrites all 25 option keys.
bool CInfoSetting::SaveLanguage()
{
    return Profile(userFile).Batch([&](const Profile& p) { return p.WriteInt(kGui, "LANGUAGE", language); });
}

bool CInfoSetting::SaveOptions()
{
    return Profile(userFile).Batch([&](const Profile& p) {
        bool ok = true;
        for (const OptionKey& o : kOptionKeys)
            ok = p.WriteInt(kGui, o.key, this->*o.member) && ok;
        return ok;
    });
}

// Shared by the five folder writers. An empty folder is stored as an empty value, which Load
// treats as missing, so the next load falls back to the default folder.
bool CInfoSetting::SaveFolderKey(QString& member, const char* key, const QString& folder)
{
    member = folder;
    return Profile(userFile).Batch([&](const Profile& p) { return p.WriteString(kRunParam, key, folder); });
}

bool CInfoSetting::SaveBackupFolder(const QString& folder)
{
    return SaveFolderKey(backupFolder, "BACKUPFOLDER", folder);
}

bool CInfoSetting::SaveAviFolder(const QString& folder)
{
    return SaveFolderKey(saveAviFolder, "SAVEAVIFOLDER", folder);
}

bool CInfoSetting::SaveJpgFolder(const QString& folder)
{
    return SaveFolderKey(saveJpgFolder, "SAVEJPGFOLDER", folder);
}

bool CInfoSetting::SaveHddFolder(const QString& folder)
{
    return SaveFolderKey(hddLoadFolder, "HddLoadFolder", folder);
}

bool CInfoSetting::SaveMetaFolder(const QString& folder)
{
    return SaveFolderKey(saveMetaFolder, "SAVEMETAFOLDER", folder);
}

bool CInfoSetting::SaveUploadForm()
{
    return Profile(userFile).Batch([&](const Profile& p) {
        bool ok = true;
        for (const UploadKey& u : kUploadFormKeys)
            ok = p.WriteString(kVarnel, u.key, this->*u.member) && ok;
        return ok;
    });
}

// Writes the raw mosaic bytes directly to the user file inside the batch; the Profile argument is
// not used.
bool CInfoSetting::SaveMosaic()
{
    return Profile(userFile).Batch([&](const Profile&) {
        return platform::WritePrivateProfileStruct(kGui, QStringLiteral("MOSAIC"), mosaic.data(), mosaic.size(), userFile);
    });
}

// The map and G-sensor rectangles are replaced and stored only when that window is visible.
// Otherwise the old rectangle stays in memory and its DEFAULT key is left as it was. Visibility is
// written as "1" or "0".
bool CInfoSetting::SaveDefaultLayout(const WindowLayout& layout)
{
    mainWindowRect = layout.app;
    if (layout.mapVisible)
        mapRect = layout.map;
    if (layout.gsensorVisible)
        gsensorRect = layout.gsensor;
    return Profile(userFile).Batch([&](const Profile& p) {
        bool ok = p.WriteRect(kGui, "DEFAULTAPPRECT", mainWindowRect);
        ok = p.WriteString(kGui, "DEFAULTMAPVISIBLE", layout.mapVisible ? QStringLiteral("1") : QStringLiteral("0")) && ok;
        if (layout.mapVisible)
            ok = p.WriteRect(kGui, "DEFAULTMAPRECT", mapRect) && ok;
        ok = p.WriteString(kGui, "DEFAULTGSENSORVISIBLE", layout.gsensorVisible ? QStringLiteral("1") : QStringLiteral("0"))
             && ok;
        if (layout.gsensorVisible)
            ok = p.WriteRect(kGui, "DEFAULTGSENSORRECT", gsensorRect) && ok;
        return ok;
    });
}

// Also overwrites mapVisible and gsensorVisible. A missing DEFAULTAPPRECT reads as all zeros,
// while a missing map or G-sensor rectangle keeps the current member value.
CInfoSetting::WindowLayout CInfoSetting::LoadDefaultLayout()
{
    const Profile p(userFile);
    mainWindowRect = p.Rect(kGui, "DEFAULTAPPRECT");
    mapVisible = p.Int(kGui, "DEFAULTMAPVISIBLE", 0);
    gsensorVisible = p.Int(kGui, "DEFAULTGSENSORVISIBLE", 0);
    if (mapVisible)
        p.RectInto(kGui, "DEFAULTMAPRECT", mapRect);
    if (gsensorVisible)
        p.RectInto(kGui, "DEFAULTGSENSORRECT", gsensorRect);
    return WindowLayout{mainWindowRect, mapVisible != 0, mapRect, gsensorVisible != 0, gsensorRect};
}

// Writes the four grid values, the ten check groups and every scoring key. Scoring keys are
// written as text from ScoringKeyText and read back by Load as a float or an integer, depending on
// their form.
bool CInfoSetting::SaveEDRSettings()
{
    return Profile(userFile).Batch([&](const Profile& p) {
        const EdrSettings& e = edr;
        bool ok = p.WriteInt(kEdr, "GRID_SPEED", e.gridSpeed);
        ok = p.WriteInt(kEdr, "GRID_RPM", e.gridRpm) && ok;
        ok = p.WriteInt(kEdr, "GRID_GVALUE", e.gridGValue) && ok;
        ok = p.WriteInt(kEdr, "GRID_MINVALUE", e.gridMinValue) && ok;
        // The same eight keys as kCheckKeys, in a different order; since keys are written by name,
        // the order does not change what Load reads back.
        static const CheckKey kWriteOrder[] = {
            {"ECOSPEED", &DB_DRV_CheckGroup::ecoSpeed},   {"SPEED", &DB_DRV_CheckGroup::speed},
            {"RPM", &DB_DRV_CheckGroup::rpm},             {"GX", &DB_DRV_CheckGroup::gx},
            {"CNTSPDSEC", &DB_DRV_CheckGroup::cntSpdSec}, {"CNTECOSPDSEC", &DB_DRV_CheckGroup::cntEcoSpdSec},
            {"CNTRPMSEC", &DB_DRV_CheckGroup::cntRpmSec}, {"IDLE_TIME", &DB_DRV_CheckGroup::idleTime},
        };
        for (int n = 0; n < 10; ++n) {
            const QString section = CheckGroupSection(n);
            for (const CheckKey& k : kWriteOrder)
                ok = p.WriteInt(section, k.key, e.checkGroups[n].*k.member) && ok;
        }
        for (const EdrKeyField& f : ScoringKeyFields(edr))
            ok = p.WriteString(kEdr, f.key, ScoringKeyText(f)) && ok;
        return ok;
    });
}
