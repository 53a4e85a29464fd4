#pragma once
// The legacy event page. Only its trigger block can be seen (G-sensor, switch and the two GPS
// speed limits with their record boxes and speed fields); alarm inputs, signals and the tab
// groups with the per-camera motion rows exist without a place. Nothing in the program shows
// it. A camera row's motion-grid button asks for the grid editor through motionGridRequested;
// whoever opens the editor edits the camera's grid text through GridText and SetGridText.

#include "CSettingsPage.h"

#include <array>
#include <initializer_list>

class CLegacyEventPageModel;
class QPushButton;
class QTabBar;

class CDlgSetHWEvt : public CSettingsPage {
    Q_OBJECT
public:
    explicit CDlgSetHWEvt(CLegacyEventPageModel& model, QWidget* parent = nullptr);

    // The motion-grid text of camera `channel` (0 to 7; empty until the editor sets one).
    QString GridText(int channel) const;
    void SetGridText(int channel, const QString& text);
    // A command from `sender`: a camera row's motion-grid button asks for the editor of its
    // channel; any other sender asks nothing.
    void OnMotionGrid(QObject* sender);

    QPushButton* MotionGridButton(int channel) const { return m_gridButtons[channel]; }
    QTabBar* TabControl() const { return m_tabs; }

signals:
    void motionGridRequested(int channel);

private:
    void CreateTriggerBlock();
    void CreateUnplacedBlocks();
    void CreateTabGroups();
    // Unplaced controls of tab group `group` (-1: none): labels of `keys`, untitled boxes,
    // empty lists, the channel boxes "1" and "2".
    void Headers(std::initializer_list<const char*> keys, int group);
    void Checks(int count, int group);
    void Lists(int count, int group);
    void Channels(int group);

    CLegacyEventPageModel& m_model;
    QTabBar* m_tabs = nullptr;
    std::array<QPushButton*, 2> m_gridButtons{};
};
