#pragma once
// The thin time strip of the search panel: the start of the loaded data on the left, the time
// of the frame shown in the middle and the end on the right, each with its distance from the
// start. It draws nothing until all three are set.
#include "common/core/WinTypes.h"
#include <QColor>
#include <QFont>
#include <QWidget>

// The search panel's background, which its time strip shares.
inline const QColor kSearchPanelBackground(100, 100, 110);

class CPanelSearchInfo : public QWidget {
    Q_OBJECT
public:
    explicit CPanelSearchInfo(QWidget* parent = nullptr);
    void SetFont16(const QFont& font) { m_font = font; }
    // Local ms; a start or end of 0 or below leaves the range unset.
    void SetRange(qint64 startMs, qint64 endMs);
    void SetCurrent(qint64 timeMs);
    // Forgets the three times (the second counts stay) and erases the strip.
    void Reset();
    // True when the three times are set, so the strip shows its texts.
    bool Complete() const { return m_start.wYear != 0 && m_end.wYear != 0 && m_current.wYear != 0; }
    // The three texts as drawn.
    QString LeftText() const;
    QString MiddleText() const;
    QString RightText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SYSTEMTIME m_start{}, m_end{}, m_current{};
    qint64 m_startSeconds = 0;
    qint64 m_lengthSeconds = 0;
    qint64 m_offsetSeconds = 0;
    QFont m_font;
};
