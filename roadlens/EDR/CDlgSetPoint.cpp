/*
 * Lays out the point dialog in dialog units over three group boxes: sixteen rows of five point
 * edits and a weight edit, two read-only weight sums and four overall grade edits. LoadValues
 * fills the edits from the scoring set through the PointRowAt mapping, and ReadInto reads them
 * back the same way. OK runs the row checks, then the economic weights, the safety weights and the
 * grades, and writes into the scoring set only when all pass. An event filter on the weight edits
 * refreshes the sums when one loses the focus.
 */
#include "CDlgSetPoint.h"

#include "JudgementChecks.h"
#include "common/DialogUnits.h"
#include "common/core/Language.h"
#include "roadlens/app/CFontTable.h"
#include "roadlens/app/TextNumbers.h"
#include "common/MessageBoxTitle.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <climits>

namespace {

// Layout in dialog units.
constexpr int kPointColumnX[5] = {171, 189, 207, 226, 244};
constexpr int kPointWeightX = 293;
constexpr int kPointRowY[kPointRowCount] = {29, 42, 56, 69, 82, 96, 109, 81, 150, 163, 176, 189, 202, 215, 228, 241};
constexpr int kPointSafetyBrakeRow = 2; // its check focuses edit B
// Where each overall grade's caption and edit sit; the caption is drawn 2 units below the edit's
// top.
struct PointGradeSlot {
    int labelX, labelWidth, editX, editY;
    const char* label;
};
const PointGradeSlot kPointGradeSlots[4] = {
    {20, 57, 79, 284, "A: 100 ~"}, {101, 36, 139, 283, "B: A-1 ~"}, {161, 38, 201, 283, "C:  B-1 ~"},
    {223, 37, 262, 283, "D: C-1 ~"},
};

// Adds in 64 bits and clamps to the int range, so large weights cannot wrap; eight weights of
// 2147483647 sum to INT_MAX.
int PointWeightSum(const std::array<int32_t, 8>& values)
{
    qint64 sum = 0;
    for (int32_t v : values)
        sum += v;
    return int(std::clamp<qint64>(sum, INT_MIN, INT_MAX));
}

} // namespace

CDlgSetPoint::CDlgSetPoint(EdrSettings& scoring, QWidget* parent) : QDialog(parent), m_scoring(scoring)
{
    setObjectName(QStringLiteral("CDlgSetPoint"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont font;
    font.setFamilies(CFontTable::Families(FontFace::ShellDlg));
    font.setPointSize(8);
    setFont(font);
    const DialogUnits du;
    setFixedSize(du.Size(376, 326));
    setWindowTitle(GetLangString("GUI", "SETPOINT", "SETPOINT"));

    const QString safety = GetLangString("GUI", "SAFETY", "SAFETY");
    const QString economic = GetLangString("GUI", "ECONOMIC", "ECONOMIC");
    auto* safetyGroup = new QGroupBox(safety, this);
    safetyGroup->setGeometry(du.Rect(12, 8, 352, 119));
    auto* economicGroup = new QGroupBox(economic, this);
    economicGroup->setGeometry(du.Rect(12, 130, 352, 141));
    m_gradeGroup = new QGroupBox(
        QStringLiteral("%1,%2,%3").arg(safety, economic, GetLangString("GUI", "TOTALSCORE", "TOTALSCORE")), this);
    m_gradeGroup->setGeometry(du.Rect(12, 275, 352, 26));
    // The group boxes are drawn behind the controls placed over them.
    for (QWidget* group : {static_cast<QWidget*>(safetyGroup), static_cast<QWidget*>(economicGroup),
                           static_cast<QWidget*>(m_gradeGroup)})
        group->lower();

    const char* const letters[5] = {"A", "B", "C", "D", "E"};
    for (int headerY : {17, 139}) {
        for (int c = 0; c < 5; ++c)
            (new QLabel(QString::fromLatin1(letters[c]), this))->setGeometry(du.Rect(kPointColumnX[c] + 5, headerY, 10, 8));
    }
    (new QLabel(GetLangString("GUI", "WEIGHT", "WEIGHT"), this))->setGeometry(du.Rect(292, 17, 40, 8));

    // One validator shared by every value edit: digits only, so neither a sign nor a decimal point
    // can be typed.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    const auto valueEdit = [&](const QRect& where) {
        auto* edit = new QLineEdit(this);
        edit->setValidator(digits);
        edit->setGeometry(where);
        return edit;
    };
    for (int row = 0; row < kPointRowCount; ++row) {
        // The safety klaxon row stands hidden and read-only; it is shown, checked, summed and
        // stored like the others.
        const bool hidden = row == kSafetyKlaxonRow;
        // Hidden controls are parked as 1x1 rectangles at one spot.
        const QRect parked = du.Rect(318, 81, 1, 1);
        m_labels[row] = new QLabel(GetLangString(PointRowAt(row).label), this);
        m_labels[row]->setGeometry(hidden ? parked : du.Rect(19, kPointRowY[row] + 2, 142, 8));
        for (int c = 0; c < 5; ++c)
            m_points[row][c] = valueEdit(hidden ? parked : du.Rect(kPointColumnX[c], kPointRowY[row], 17, 12));
        m_weights[row] = valueEdit(hidden ? parked : du.Rect(kPointWeightX, kPointRowY[row], 20, 12));
        // Weights take at most three digits, 0 to 999.
        m_weights[row]->setMaxLength(3);
        // Each weight edit reports to eventFilter, which refreshes the matching sum when the edit
        // loses the focus.
        m_weights[row]->installEventFilter(this);
        if (hidden) {
            m_labels[row]->hide();
            for (QLineEdit* edit : m_points[row]) {
                // Read-only, so the hidden row keeps the values LoadValues put in.
                edit->setReadOnly(true);
                edit->hide();
            }
            m_weights[row]->setReadOnly(true);
            m_weights[row]->hide();
        }
    }
    m_safetySum = new QLineEdit(this);
    m_safetySum->setGeometry(du.Rect(320, 109, 20, 12));
    m_economicSum = new QLineEdit(this);
    m_economicSum->setGeometry(du.Rect(321, 241, 20, 12));
    for (QLineEdit* sum : {m_safetySum, m_economicSum}) {
        sum->setReadOnly(true);
        // No focus, so tabbing passes over the sums.
        sum->setFocusPolicy(Qt::NoFocus);
    }

    for (int g = 0; g < 4; ++g) {
        const PointGradeSlot& slot = kPointGradeSlots[g];
        (new QLabel(QString::fromLatin1(slot.label), this))->setGeometry(du.Rect(slot.labelX, slot.editY + 2, slot.labelWidth, 8));
        m_grades[g] = valueEdit(du.Rect(slot.editX, slot.editY, 20, 12));
    }
    (new QLabel(QStringLiteral("E: D-1 ~ 0"), this))->setGeometry(du.Rect(284, 285, 60, 8));

    m_ok = new QPushButton(GetLangString("GUI", "OK", "OK"), this);
    m_ok->setGeometry(du.Rect(314, 305, 50, 14));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CDlgSetPoint::accept);

    LoadValues();
}

void CDlgSetPoint::LoadValues()
{
    for (int row = 0; row < kPointRowCount; ++row) {
        const PointRow& r = PointRowAt(row);
        // r.item picks the points entry and r.weight the weight slot for this displayed row;
        // ReadInto uses the same mapping.
        for (int c = 0; c < 5; ++c)
            m_points[row][c]->setText(QString::number(m_scoring.points[r.item][c]));
        m_weights[row]->setText(QString::number(m_scoring.pointWeights[r.weight]));
    }
    for (int g = 0; g < 4; ++g)
        m_grades[g]->setText(QString::number(m_scoring.pointJudgment[g]));
    // false selects the safety group and true the economic group, as in every call here.
    m_safetySum->setText(QString::number(PointWeightSum(GroupWeights(m_scoring, false))));
    m_economicSum->setText(QString::number(PointWeightSum(GroupWeights(m_scoring, true))));
}

void CDlgSetPoint::ReadInto(EdrSettings& into) const
{
    for (int row = 0; row < kPointRowCount; ++row) {
        const PointRow& r = PointRowAt(row);
        // Every edit is read, hidden ones included, so a row check sees the full set.
        for (int c = 0; c < 5; ++c)
            into.points[r.item][c] = LeadingInt(m_points[row][c]->text());
        into.pointWeights[r.weight] = LeadingInt(m_weights[row]->text());
    }
    for (int g = 0; g < 4; ++g)
        into.pointJudgment[g] = LeadingInt(m_grades[g]->text());
}

bool CDlgSetPoint::Passes(SettingsFault fault, QLineEdit* focus)
{
    if (fault == SettingsFault::None)
        return true;
    if (focus)
        focus->setFocus();
    ShowMessage(FaultMessage(fault));
    return false;
}

bool CDlgSetPoint::CheckRow(int row)
{
    // Reads all edits into a scratch copy but checks only this row's five points; the focus goes
    // to edit B for the safety braking row and to edit A otherwise.
    EdrSettings values = m_scoring;
    ReadInto(values);
    return Passes(CheckPointRow(values.points[PointRowAt(row).item]),
                  m_points[row][row == kPointSafetyBrakeRow ? 1 : 0]);
}

bool CDlgSetPoint::CheckGrades()
{
    EdrSettings values = m_scoring;
    ReadInto(values);
    // The scope prefix calls the free CheckGrades, not this member of the same name.
    return Passes(::CheckGrades(values.pointJudgment), m_grades[0]);
}

bool CDlgSetPoint::CheckEconomicWeights()
{
    EdrSettings values = m_scoring;
    ReadInto(values);
    // No edit is given, so a weight fault moves no focus.
    return Passes(CheckWeights(GroupWeights(values, true), true), nullptr);
}

bool CDlgSetPoint::CheckSafetyWeights()
{
    EdrSettings values = m_scoring;
    ReadInto(values);
    return Passes(CheckWeights(GroupWeights(values, false), false), nullptr);
}

bool CDlgSetPoint::ApplyValues()
{
    // Rows first, top to bottom; the first fault stops the apply.
    for (int row = 0; row < kPointRowCount; ++row) {
        if (!CheckRow(row))
            return false;
    }
    if (!CheckEconomicWeights() || !CheckSafetyWeights() || !CheckGrades())
        return false;
    // Written only after every check has passed, so a refused OK leaves the scoring set as it was.
    ReadInto(m_scoring);
    return true;
}

void CDlgSetPoint::accept()
{
    if (ApplyValues())
        QDialog::accept();
}

void CDlgSetPoint::UpdateSafetySum()
{
    // Sums the weights now in the edits, not the stored ones.
    EdrSettings values = m_scoring;
    ReadInto(values);
    m_safetySum->setText(QString::number(PointWeightSum(GroupWeights(values, false))));
}

void CDlgSetPoint::UpdateEconomicSum()
{
    EdrSettings values = m_scoring;
    ReadInto(values);
    m_economicSum->setText(QString::number(PointWeightSum(GroupWeights(values, true))));
}

bool CDlgSetPoint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        for (int row = 0; row < kPointRowCount; ++row) {
            if (watched == m_weights[row]) {
                // Rows 0 to 7 are safety weights and 8 to 15 economic ones.
                if (row < 8)
                    UpdateSafetySum();
                else
                    UpdateEconomicSum();
            }
        }
    }
    // The event is passed on, so the focus loss still reaches the edit.
    return QDialog::eventFilter(watched, event);
}

void CDlgSetPoint::ShowMessage(const QString& text)
{
    ShowMessageBox(this, QApplication::applicationDisplayName(), text);
}
