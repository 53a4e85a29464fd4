#pragma once
// The start-up picture: the edition's version text, the step text and a bar that grows by 39
// pixels a step, drawn over the welcome bitmap.

#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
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

    // The version and step texts with their boxes (tops at their points) in `font`.
    struct PaintedText {
        QString text;
        QRect box;
    };
    QList<PaintedText> Texts(const QFont& font) const;

    void Draw(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_vendor;
    QImage m_bitmap;
    int m_step = 0;
};
