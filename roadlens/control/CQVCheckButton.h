#pragma once
// Toggle button drawn from a four-frame strip (off, off under the cursor, on, on under the
// cursor). The owner keeps the state: a click reaches it as clicked(), and the owner flips
// the state with SetCheck. Disabled, it keeps showing its normal frames.

#include <QAbstractButton>
#include <QImage>

class CQVCheckButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CQVCheckButton(QWidget* parent = nullptr);

    // The strip. No repaint.
    void SetBitmap(const QImage& strip);

    void SetCheck(bool checked);
    bool GetCheck() const { return m_checked; }

    int ControlId() const { return m_controlId; }
    void SetControlId(int id) { m_controlId = id; }

    int CurrentFrame() const;

    QSize sizeHint() const override;

    static constexpr int kFrames = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QImage m_strip;
    bool m_checked = false;
    bool m_hover = false;
    int m_controlId = 0;
};
