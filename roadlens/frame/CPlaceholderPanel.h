#pragma once
// A dark area holding the place of a panel that is not built yet, with the name and place the
// real panel will have.

#include <QWidget>

class CPlaceholderPanel : public QWidget {
    Q_OBJECT
public:
    enum class Look {
        ToolStrip,  // the strip at the top, also the drag area
        Panes,      // where the video panes go: the empty-pane picture
        Transport,  // the strip at the bottom
    };

    CPlaceholderPanel(const QString& name, Look look, QWidget* parent);

    // Drawn in the middle of the panes' area.
    void SetPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
    QImage m_picture;
};
