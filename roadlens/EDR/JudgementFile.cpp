/*
 * Keeps the scoring set as keys of section GUI in an INI file, walking the list of scoring key
 * fields by index range: the judgement keys are [0, kJudgementKeyCount) and the point keys
 * [kJudgementKeyCount, kScoringKeyCount). Export writes each field's text, and import reads each
 * key with the field's default as fallback. A whole import first checks that the file is a regular
 * file holding POINTWEIGHT_SACCEL. It then reads into a copy, which is taken only when the
 * judgement and point checks both pass.
 */
#include "JudgementFile.h"

#include "JudgementChecks.h"
#include "roadlens/app/EdrScoringKeys.h"
#include "roadlens/app/TextNumbers.h"
#include "common/core/TraceLog.h"
#include "platform/PrivateProfile.h"
#include "platform/RegularFile.h"

#include <QFile>

namespace {

const QString kJudgementSection = QStringLiteral("GUI");

// The fields refer into the settings they are built over (the read writes through them), so the
// const settings are copied to build them here.
bool WriteScoringKeys(const QString& path, const EdrSettings& e, qsizetype from, qsizetype to)
{
    EdrSettings copy = e;
    const QList<EdrKeyField> fields = ScoringKeyFields(copy);
    bool ok = true;
    for (qsizetype i = from; i < to; ++i)
        ok = platform::WritePrivateProfileString(kJudgementSection, fields[i].key, ScoringKeyText(fields[i]), path) && ok;
    return ok;
}

void ReadScoringKeys(const QString& path, EdrSettings& e, qsizetype from, qsizetype to)
{
    // The fields of a default EdrSettings give each missing key its fallback; this relies on both
    // field lists having the same order, index for index.
    EdrSettings defaults;
    const QList<EdrKeyField> defaultFields = ScoringKeyFields(defaults);
    const QList<EdrKeyField> fields = ScoringKeyFields(e);
    for (qsizetype i = from; i < to; ++i) {
        const EdrKeyField& f = fields[i];
        if (f.form == EdrKeyForm::Fixed2) {
            // A Fixed2 key is read as text (default printed with six decimals) and its leading
            // number taken; every other form is read as an integer.
            const QString text = platform::GetPrivateProfileString(kJudgementSection, f.key,
                                                                   FormatFixed(*defaultFields[i].real, 6), path);
            *f.real = static_cast<float>(LeadingDouble(text));
        } else {
            SetScoringKeyFileInt(f, platform::GetPrivateProfileInt(kJudgementSection, f.key,
                                                                   ScoringKeyFileInt(defaultFields[i]), path));
        }
    }
}

} // namespace

bool ExportJudgement(const QString& path, const EdrSettings& e)
{
    return WriteScoringKeys(path, e, 0, kJudgementKeyCount);
}

bool ExportPoints(const QString& path, const EdrSettings& e)
{
    return WriteScoringKeys(path, e, kJudgementKeyCount, kScoringKeyCount);
}

bool ExportJudgementFile(const QString& path, const EdrSettings& e)
{
    // The batch is opened before either half is written, so both halves become one commit. If
    // ExportJudgement fails, ExportPoints is skipped, but Commit still runs.
    platform::CProfileBatch batch(path);
    const bool wrote = ExportJudgement(path, e) && ExportPoints(path, e);
    const bool committed = batch.Commit();
    return wrote && committed;
}

void ImportJudgement(const QString& path, EdrSettings& e)
{
    ReadScoringKeys(path, e, 0, kJudgementKeyCount);
}

void ImportPoints(const QString& path, EdrSettings& e)
{
    ReadScoringKeys(path, e, kJudgementKeyCount, kScoringKeyCount);
}

bool IsJudgementFile(const QString& path)
{
    // A pipe or a device under the chosen name would block the read or never end.
    QFile file;
    QString why;
    if (!platform::OpenRegularFile(file, path, &why)) {
        TraceLog(LogLocation(__LINE__, "JudgementFile"), "%s", qUtf8Printable(why));
        return false;
    }
    file.close();
    // 9999 is only the fallback for a missing key, so the file counts as a judgement file when the
    // key is present with any other value.
    return platform::GetPrivateProfileInt(kJudgementSection, QStringLiteral("POINTWEIGHT_SACCEL"), 9999, path) != 9999;
}

bool ImportJudgementFile(const QString& path, EdrSettings& e)
{
    if (!IsJudgementFile(path))
        return false;
    // Every field in both ranges is overwritten from the file or from its default; starting from
    // `e` keeps whatever the settings hold outside those keys.
    EdrSettings read = e;
    ImportJudgement(path, read);
    ImportPoints(path, read);
    // The judgement checks run first; a fault in either set drops the copy and leaves `e`
    // untouched.
    if (!FirstJudgeFault(read).Passed() || !FirstPointFault(read).Passed())
        return false;
    e = read;
    return true;
}
