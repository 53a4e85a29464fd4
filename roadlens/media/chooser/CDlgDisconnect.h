#pragma once
// The eject chooser: up to four of the recorder's cards, each on its own button with its
// sizes (no master mark); a press ends the dialog with that card's mount point. Enter, Esc
// and Tab do nothing; only the close box cancels.
//
// The object lives as long as its owner and runs once per DoModal; each run builds the list
// on its first activation and sets the caption on every activation.

#include "RecorderCards.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QPushButton;

class CDlgDisconnect : public QDialog {
    Q_OBJECT
public:
    // `volumes` must outlive the dialog.
    explicit CDlgDisconnect(const platform::IVolumeInfo& volumes, QWidget* parent = nullptr);

    // QDialog::Accepted when a card was chosen; Result() then holds its mount point.
    int DoModal();
    QString Result() const { return m_result; }

    QPushButton* DriveButton(int index) const { return m_buttons[size_t(index)]; }

public slots:
    void OnChooseDrive(int index);

protected:
    bool event(QEvent* event) override;

private:
    static constexpr int kMinWidth = 257;

    void SetTitle();
    void OnActivate();

    const platform::IVolumeInfo& m_volumes;
    QString m_result;
    std::array<QString, kMaxRecorderCards> m_driveRoots;
    std::array<QPushButton*, kMaxRecorderCards> m_buttons{};
    bool m_initialised = false;
    QGroupBox* m_group = nullptr;
};
