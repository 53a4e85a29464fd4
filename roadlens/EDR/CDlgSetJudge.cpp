/*
 * Lays out the judgement dialog by hand in dialog units: a header of the column letters A to D,
 * thirteen rows of four edits and a button line. The scoring set is copied from the settings into
 * m_scoring and shown with LoadValues. OK and Export check each row with CheckRow before
 * ApplyValues commits the copy and saves, and a failed save restores the settings object. Import
 * replaces the copy and reloads the edits; the point dialog edits the copy directly.
 */
#include "CDlgSetJudge.h"

#include "CDlgSetPoint.h"
#include "JudgementChecks.h"
#include "JudgementFile.h"
#include "common/DialogUnits.h"
#include "common/core/Language.h"
#include "roadlens/app/CFontTable.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/EdrScoringKeys.h"
#include "roadlens/app/TextNumbers.h"
#include "common/MessageBoxTitle.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Layout in dialog units.
constexpr int kJudgeColumnX[4] = {169, 205, 241, 277};
// Each letter sits 5 units right of its column's edit, over the middle of it.
constexpr int kJudgeHeaderX[4] = {174, 210, 246, 282};
constexpr int kJudgeRowY[kJudgeRowCount] = {22, 40, 58, 75, 93, 111, 128, 244, 152, 170, 188, 206, 223};
// Rows holding km/h integers index the two-row shown-speed arrays as row minus this, so those rows
// must be 5 and 6.
constexpr int kJudgeFirstSpeedRow = 5;

const QString kJudgementFileName = QStringLiteral("Judgment.ini");
const QString kJudgementFileFilter = QStringLiteral("ini File (*.ini)");

} // namespace

CDlgSetJudge::CDlgSetJudge(CInfoSetting& settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("CDlgSetJudge"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont font;
    font.setFamilies(CFontTable::Families(FontFace::ShellDlg));
    font.setPointSize(8);
    setFont(font);
    const DialogUnits du;
    setFixedSize(du.Size(321, 265));
    setWindowTitle(GetLangString("GUI", "JUDGESETUP", "JUDGESETUP"));

    const char* const letters[4] = {"A", "B", "C", "D"};
    for (int c = 0; c < 4; ++c) {
        auto* header = new QLabel(QString::fromLatin1(letters[c]), this);
        header->setGeometry(du.Rect(kJudgeHeaderX[c], 11, 20, 8));
    }
    for (int row = 0; row < kJudgeRowCount; ++row) {
        // The klaxon row stands hidden in the button line; it is filled, checked and stored.
        const bool hidden = row == kJudgeKlaxonRow;
        m_labels[row] = new QLabel(GetLangString(JudgeRowAt(row).label), this);
        // The hidden row's label and edits are parked as 1x1 rectangles on the button line.
        m_labels[row]->setGeometry(hidden ? du.Rect(184, 244, 1, 1) : du.Rect(17, kJudgeRowY[row] + 3, 144, 8));
        for (int c = 0; c < 4; ++c) {
            auto* edit = new QLineEdit(this);
            edit->setMaxLength(5);
            edit->setGeometry(hidden ? du.Rect(184, 244, 1, 1) : du.Rect(kJudgeColumnX[c], kJudgeRowY[row], 29, 14));
            m_edits[row][c] = edit;
        }
        if (hidden) {
            m_labels[row]->hide();
            for (QLineEdit* edit : m_edits[row])
                edit->hide();
        }
    }

    const auto button = [&](const QString& text, int x, int width) {
        auto* b = new QPushButton(text, this);
        // Without auto-default, a focused edit cannot make one of these the default, so Enter goes
        // to OK, the only default button.
        b->setAutoDefault(false);
        b->setGeometry(du.Rect(x, 244, width, 14));
        return b;
    };
    m_setPoint = button(GetLangString("GUI", "SETPOINT", "SETPOINT"), 7, 79);
    m_export = button(GetLangString("GUI", "EXPORT", "EXPORT"), 91, 50);
    m_import = button(GetLangString("GUI", "IMPORT", "IMPORT"), 145, 50);
    m_ok = button(GetLangString("GUI", "OK", "OK"), 210, 50);
    m_cancel = button(GetLangString("GUI", "CANCEL", "CANCEL"), 264, 50);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CDlgSetJudge::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgSetJudge::reject);
    connect(m_export, &QPushButton::clicked, this, &CDlgSetJudge::OnExport);
    connect(m_import, &QPushButton::clicked, this, &CDlgSetJudge::OnImport);
    connect(m_setPoint, &QPushButton::clicked, this, &CDlgSetJudge::OnSetPoint);

    // From here on the dialog works on the copy; m_settings.edr changes only in ApplyValues.
    CopyScoringSet(m_settings.edr, m_scoring);
    LoadValues();
}

void CDlgSetJudge::LoadValues()
{
    const bool miles = m_settings.useMile == 1;
    for (int row = 0; row < kJudgeRowCount; ++row) {
        // Float rows show two decimals. The other rows hold km/h integers, shown in miles when the
        // setting asks; the exact text shown and its km/h value are kept for ReadRow.
        if (const std::array<float, 4>* floats = JudgeFloats(m_scoring, row)) {
            for (int c = 0; c < 4; ++c)
                m_edits[row][c]->setText(FormatFixed((*floats)[c], 2));
            continue;
        }
        const std::array<int32_t, 4>& kmh = *JudgeInts(m_scoring, row);
        for (int c = 0; c < 4; ++c) {
            const QString text = QString::number(miles ? MilesFromKmh(kmh[c]) : kmh[c]);
            m_edits[row][c]->setText(text);
            m_shownSpeedText[row - kJudgeFirstSpeedRow][c] = text;
            m_shownSpeedKmh[row - kJudgeFirstSpeedRow][c] = kmh[c];
        }
    }
}

void CDlgSetJudge::ReadRow(int row, EdrSettings& into) const
{
    // Float rows take the leading number of each edit's text.
    if (std::array<float, 4>* floats = JudgeFloats(into, row)) {
        for (int c = 0; c < 4; ++c)
            (*floats)[c] = static_cast<float>(LeadingDouble(m_edits[row][c]->text()));
        return;
    }
    const bool miles = m_settings.useMile == 1;
    std::array<int32_t, 4>& kmh = *JudgeInts(into, row);
    for (int c = 0; c < 4; ++c) {
        const QString text = m_edits[row][c]->text();
        // In miles, text that still equals what LoadValues showed gives back the remembered km/h,
        // so converting to miles and back cannot shift an untouched value; changed text is
        // converted with KmhFromMilesRounded.
        if (!miles)
            kmh[c] = LeadingInt(text);
        else if (text == m_shownSpeedText[row - kJudgeFirstSpeedRow][c])
            kmh[c] = m_shownSpeedKmh[row - kJudgeFirstSpeedRow][c];
        else
            kmh[c] = KmhFromMilesRounded(LeadingInt(text));
    }
}

bool CDlgSetJudge::CheckRow(int row)
{
    // Checks a scratch copy, so a failing row leaves m_scoring untouched; the other rows in it
    // come from m_scoring, not from their edits.
    EdrSettings values = m_scoring;
    ReadRow(row, values);
    const SettingsFault fault = CheckJudgeRow(JudgeRowAt(row).range, JudgeRowValues(values, row));
    if (fault == SettingsFault::None)
        return true;
    // The focus goes to the row's first edit whatever column failed.
    m_edits[row][0]->setFocus();
    ShowMessage(FaultMessage(fault));
    return false;
}

bool CDlgSetJudge::ApplyValues()
{
    // Rows are checked top to bottom and the first fault stops the apply; no row is read until
    // every row has passed.
    for (int row = 0; row < kJudgeRowCount; ++row) {
        if (!CheckRow(row))
            return false;
    }
    EdrSettings values = m_scoring;
    for (int row = 0; row < kJudgeRowCount; ++row)
        ReadRow(row, values);
    // The whole EDR part is kept to restore the settings object if the save fails; m_scoring is
    // updated only after a successful save.
    const EdrSettings before = m_settings.edr;
    CopyScoringSet(values, m_settings.edr);
    if (!m_settings.SaveEDRSettings()) {
        m_settings.edr = before;
        ShowMessage(GetLangString("Message", "SAVESETTINGFAIL", "SAVESETTINGFAIL"));
        return false;
    }
    // The copy now matches what was committed, so later checks and imports start from the saved
    // values.
    m_scoring = values;
    return true;
}

void CDlgSetJudge::accept()
{
    if (ApplyValues())
        QDialog::accept();
}

bool CDlgSetJudge::ExportFile(const QString& path)
{
    // Writes from the settings object, which OnExport has just brought up to date through
    // ApplyValues.
    return ExportJudgementFile(path, m_settings.edr);
}

bool CDlgSetJudge::ImportFile(const QString& path)
{
    return ImportJudgementFile(path, m_scoring);
}

void CDlgSetJudge::OnExport()
{
    // A failed check or save ends the export before any file dialog opens.
    if (!ApplyValues())
        return;
    const std::optional<QString> path = ChooseExportPath();
    // A cancelled file dialog also shows the failure message.
    if (path && ExportFile(*path))
        ShowMessage(GetLangString("Message", "EXPORTSUCCESS", "EXPORTSUCCESS"));
    else
        ShowMessage(GetLangString("Message", "EXPORTFAIL", "EXPORTFAIL"));
}

void CDlgSetJudge::OnImport()
{
    const std::optional<QString> path = ChooseImportPath();
    // A cancelled file dialog counts as a failed import and shows the same message.
    if (!path || !ImportFile(*path)) {
        ShowMessage(GetLangString("Message", "IMPORTFAIL", "IMPORTFAIL"));
        return;
    }
    // Imported values reach only the copy; they get into the settings object on OK or Export.
    LoadValues();
    ShowMessage(GetLangString("Message", "IMPORTSUCCESS", "IMPORTSUCCESS"));
}

void CDlgSetJudge::OnSetPoint()
{
    // The point dialog edits m_scoring in place; nothing shown here depends on the points, so no
    // reload follows, and nothing is saved until this dialog's OK or Export.
    CDlgSetPoint dialog(m_scoring, this);
    dialog.exec();
}

void CDlgSetJudge::ShowMessage(const QString& text)
{
    ShowMessageBox(this, QApplication::applicationDisplayName(), text);
}

std::optional<QString> CDlgSetJudge::ChooseExportPath()
{
    // Proposes Judgment.ini and adds the .ini suffix when the chosen name has none.
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kJudgementFileFilter);
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    dialog.selectFile(kJudgementFileName);
    // Asks before replacing a file (the dialog's default).
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> CDlgSetJudge::ChooseImportPath()
{
    // Any name is taken; the import tests the file.
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kJudgementFileFilter);
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    dialog.selectFile(kJudgementFileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
