#pragma once
// The point settings dialog: the points of grades A to E for the eight safety and eight
// economic items, each item's weight within its group with the two weight sums, and the
// overall grade limits A to D.
//
// It edits the scoring set it is given (the judgement dialog's working copy): OK checks every
// row and stores all 100 values there, saving nothing; Esc and the close box store nothing.
// The sums follow the weight edits when one of them loses the focus.
//
// Runs modally on the user-interface thread.

#include "roadlens/app/EdrSettings.h"

#include <QDialog>
#include <array>

enum class SettingsFault;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgSetPoint : public QDialog {
    Q_OBJECT
public:
    // `scoring` must outlive the dialog.
    explicit CDlgSetPoint(EdrSettings& scoring, QWidget* parent = nullptr);

    void LoadValues();
    // Runs every check in order; when all pass stores the 100 values and returns true.
    bool ApplyValues();
    // Row 0..7 safety S1..S8, 8..15 economic E1..E8. On a fault shows its message and focuses
    // the row's edit A (edit B for the safety braking row).
    bool CheckRow(int row);
    bool CheckGrades();
    // These two leave the focus where it is.
    bool CheckEconomicWeights();
    bool CheckSafetyWeights();
    void UpdateSafetySum();
    void UpdateEconomicSum();

    QLineEdit* PointEdit(int row, int grade) const { return m_points[size_t(row)][size_t(grade)]; }
    QLineEdit* WeightEdit(int row) const { return m_weights[size_t(row)]; }
    QLineEdit* GradeEdit(int grade) const { return m_grades[size_t(grade)]; }
    QLineEdit* SafetySum() const { return m_safetySum; }
    QLineEdit* EconomicSum() const { return m_economicSum; }
    QLabel* RowLabel(int row) const { return m_labels[size_t(row)]; }
    QGroupBox* GradeGroup() const { return m_gradeGroup; }
    QPushButton* OkButton() const { return m_ok; }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shown with an OK button and the program's name as caption (a test may catch it instead).
    virtual void ShowMessage(const QString& text);

private:
    void ReadInto(EdrSettings& into) const;
    // True for no fault; otherwise focuses `focus` (when given), shows the message, false.
    bool Passes(SettingsFault fault, QLineEdit* focus);

    EdrSettings& m_scoring;
    std::array<QLabel*, 16> m_labels{};
    std::array<std::array<QLineEdit*, 5>, 16> m_points{};
    std::array<QLineEdit*, 16> m_weights{};
    std::array<QLineEdit*, 4> m_grades{};
    QLineEdit* m_safetySum = nullptr;
    QLineEdit* m_economicSum = nullptr;
    QGroupBox* m_gradeGroup = nullptr;
    QPushButton* m_ok = nullptr;
};
