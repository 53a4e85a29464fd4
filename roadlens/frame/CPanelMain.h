#pragma once
// The main frame's content: the tool menu strip at the top (76 pixels), the search panel at the
// bottom (100 pixels) and the pane panel between them. The tool menu and the pane panel are
// stand-ins until their panels are built.

#include <QWidget>

class CPlaceholderPanel;

class CPanelMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int kToolMenuHeight = 76;
    static constexpr int kSearchPanelHeight = 100;

    // `searchPanel`, when given, becomes the bottom panel; else a stand-in does.
    explicit CPanelMain(QWidget* parent, QWidget* searchPanel = nullptr);

    QWidget* ToolMenu() const;
    QWidget* PanePanel() const;
    QWidget* SearchPanel() const;
    void SetPanePicture(const QImage& picture);

    // Places the three children in the client area.
    void RecalcLayout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CPlaceholderPanel* m_toolMenu = nullptr;
    QWidget* m_searchPanel = nullptr;
    CPlaceholderPanel* m_panePanel = nullptr;
};
