#pragma once
// The main frame's content: the tool menu strip at the top (76 pixels), the search panel at the
// bottom (100 pixels) and the pane panel between them.

#include <QWidget>

class CPlaceholderPanel;

class CPanelMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int kToolMenuHeight = 76;
    static constexpr int kSearchPanelHeight = 100;

    // The panels given take their places; stand-ins take the places of those not given.
    explicit CPanelMain(QWidget* parent, QWidget* searchPanel = nullptr, QWidget* panePanel = nullptr,
                        QWidget* toolMenu = nullptr);
    ~CPanelMain() override;

    QWidget* ToolMenu() const;
    QWidget* PanePanel() const;
    QWidget* SearchPanel() const;
    void SetPanePicture(const QImage& picture);

    // Places the three children in the client area.
    void RecalcLayout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_toolMenu = nullptr;
    QWidget* m_searchPanel = nullptr;
    QWidget* m_panePanel = nullptr;
    CPlaceholderPanel* m_panePlaceholder = nullptr;
};
