#pragma once
// The judgement settings dialog: the four grade thresholds of the thirteen judgement items,
// with Export and Import of the judgement file and the way into the point settings.
//
// The dialog works on a copy of the settings' scoring set (thresholds, points, weights and
// overall grades). Import and the point dialog's OK change the copy; OK and Export check every
// row, commit the copy to the settings object and save the analysis settings; Cancel, Esc and
// the close box leave the settings object as it was. With USEMILE 1 the two speed rows show
// and take miles per hour; a speed edit left as it was shown stores the value it came from.
//
// Runs modally on the user-interface thread.

#include "roadlens/app/EdrSettings.h"

#include <QDialog>
#include <array>
#include <optional>

class CInfoSetting;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgSetJudge : public QDialog {
    Q_OBJECT
public:
    // `settings` must outlive the dialog.
    explicit CDlgSetJudge(CInfoSetting& settings, QWidget* parent = nullptr);

    // Shows the copy's thresholds in the edits.
    void LoadValues();
    // Checks every row top to bottom; when all pass stores the edits into the copy, commits it
    // and saves. False (the settings object unchanged) when a row failed or the save did.
    bool ApplyValues();
    // Checks one row's edits; on a fault shows its message, focuses the row's edit A, false.
    bool CheckRow(int row);
    // The judgement file from the settings object; false when it could not be written.
    bool ExportFile(const QString& path);
    // A checked judgement file into the copy; false (the copy unchanged) when it is none.
    bool ImportFile(const QString& path);

    QLineEdit* Edit(int row, int column) const { return m_edits[size_t(row)][size_t(column)]; }
    QLabel* RowLabel(int row) const { return m_labels[size_t(row)]; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ExportButton() const { return m_export; }
    QPushButton* ImportButton() const { return m_import; }
    QPushButton* SetPointButton() const { return m_setPoint; }

public slots:
    void accept() override;
    void OnExport();
    void OnImport();
    void OnSetPoint();

protected:
    // Shown with an OK button and the program's name as caption (a test may catch it instead).
    virtual void ShowMessage(const QString& text);
    // The save and open file dialogs; nothing when cancelled.
    virtual std::optional<QString> ChooseExportPath();
    virtual std::optional<QString> ChooseImportPath();

private:
    void ReadRow(int row, EdrSettings& into) const;

    CInfoSetting& m_settings;
    EdrSettings m_scoring;
    // Speed rows in miles: the text each edit was shown with and the km/h value behind it.
    std::array<std::array<QString, 4>, 2> m_shownSpeedText;
    std::array<std::array<int32_t, 4>, 2> m_shownSpeedKmh{};

    std::array<QLabel*, 13> m_labels{};
    std::array<std::array<QLineEdit*, 4>, 13> m_edits{};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_setPoint = nullptr;
};
