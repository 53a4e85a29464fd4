#pragma once
// The skinned push button of every panel: one frame of a four-frame strip stretched over the
// whole button, a caption looked up in the language file's [Button] section by the button's
// text, and an optional small overlay text (the speed label on the speed button).
//
// Clicks reach the owner as the ordinary clicked() signal of a button.

#include <QAbstractButton>
#include <QFont>
#include <QImage>

class CQVButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CQVButton(QWidget* parent = nullptr);

    // The strip: normal, pressed, hover or selected, disabled, side by side. Ends hover; the
    // owner repaints when it wants to.
    void SetBitmap(const QImage& strip);

    // Overlay text centred on x = 27 with its bottom on y = 18.
    void SetSubText(const QString& text);
    QString SubText() const { return m_subText; }

    // Latched highlight that marks the active button of a group.
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }

    // The shared fonts: the caption's ("HCR Dotum" 16 px) and the overlay text's (the status
    // face, 16 px).
    void SetFonts(const QFont& caption, const QFont& subText);

    int ControlId() const { return m_controlId; }
    void SetControlId(int id) { m_controlId = id; }

    // What painting shows now: the frame index and the caption (text() looked up).
    int CurrentFrame() const;
    QString Caption() const;
    QSize FrameSize() const { return m_frameSize; }

    QSize sizeHint() const override;

    static constexpr int kFrames = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QImage m_strip;
    QSize m_frameSize;
    bool m_pressed = false;
    bool m_selected = false;
    bool m_hover = false;
    QString m_subText;
    QFont m_captionFont;
    QFont m_subTextFont;
    int m_controlId = 0;
};
