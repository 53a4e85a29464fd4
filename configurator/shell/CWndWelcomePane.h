#pragma once
// The start-up picture: the edition's version text, the step text and a bar that grows by 39
// pixels a step, drawn over the welcome bitmap.

#include <QImage>
#include <QWidget>

class CWndWelcomePane : public QWidget {
    Q_OBJECT
public:
    // `bitmap`: the welcome picture (390 x 250); a plain dark picture when it is null.
    CWndWelcomePane(int vendor, const QImage& bitmap, QWidget* parent = nullptr);

    void SetStep(int step);
    int Step() const { return m_step; }

    // The step's fixed text; empty for a step outside 0..8.
    static QString StepText(int step);

    void Draw(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_vendor;
    QImage m_bitmap;
    int m_step = 0;
};
