#pragma once
// Two-state box drawn from a three-frame strip (checked, unchecked, disabled), such as the
// sound box of the search panel. Each press of the left button toggles it and sends
// WM_USER_CHECKBOX_CLICK (the box, new state 1 or 0) to its parent before it repaints. A box
// starts checked.

#include "platform/MessageWindow.h"

#include <QAbstractButton>
#include <QFont>
#include <QImage>

class CQVCheckBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit CQVCheckBox(QWidget* parent = nullptr);

    // The strip: checked, unchecked, disabled. No repaint.
    void SetBitmap(const QImage& strip);

    // Caption fonts ("HCR Dotum" 14 px bold while enabled, normal while disabled).
    void SetFonts(const QFont& enabled, const QFont& disabled);

    // Who is told: by default the parent, when it is a message window.
    void SetNotifyWindow(platform::HWND target) { m_target = target; }

    bool GetCheck() const { return m_checked; }
    // Sets the state without telling anyone and repaints.
    void SetCheck(bool checked);
    int ControlId() const { return m_controlId; }
    void SetControlId(int id) { m_controlId = id; }

    int CurrentFrame() const;
    QString Caption() const;

    QSize sizeHint() const override { return {30, 20}; }

    static constexpr int kFrames = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QImage m_strip;
    bool m_checked = true;
    QFont m_enabledFont;
    QFont m_disabledFont;
    platform::HWND m_target = 0;
    int m_controlId = 0;
};
