#pragma once
// The motion-grid editor of both programs: a channel's grid over its picture with Select All,
// Unselect All, OK and Cancel below it and a legend at the bottom left. The grid text handed
// in is read into the row words at the first showing; OK writes the rows back into it, Cancel
// leaves it as it was. Enter and Escape do nothing: only the buttons close the dialog.
//
// Each program derives its own dialog, which makes the grid and hands it over with SetGrid.

#include "MotionGrid.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QRect>

class CMotionRgnBase;
class QPushButton;

class CDlgMotionSettingBase : public QDialog {
    Q_OBJECT
public:
    static constexpr int kGridWidth = 720;
    static constexpr int kGridHeight = 480;

    int Channel() const { return m_channel; }
    // The grid text: as handed in until OK replaces it.
    const QString& GridText() const { return m_gridText; }
    const MotionGridRows& Rows() const { return m_rows; }

    CMotionRgnBase* Grid() const { return m_grid; }
    QPushButton* SelectAllButton() const { return m_selectAll; }
    QPushButton* UnSelectAllButton() const { return m_unselectAll; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // The legend's texts as painted, with their boxes in the dialog and their font.
    struct LegendText {
        QString text;
        QRect box;
        QFont font;
    };
    QList<LegendText> LegendLayout() const;

    void OnSelectAll();
    void OnUnSelectAll();

public slots:
    void accept() override;

protected:
    CDlgMotionSettingBase(int channel, const QString& gridText, QWidget* parent);

    // Places the grid at the top left; the dialog keeps it as its child.
    void SetGrid(CMotionRgnBase* grid);
    // A button of the dialog's layout, placed in its template units.
    QPushButton* AddButton(int x, int y, int width, int height);
    // Captions on every activation; the first one also reads the grid text.
    virtual void OnActivate();

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_channel;
    QString m_gridText;
    MotionGridRows m_rows{};
    bool m_textRead = false;
    CMotionRgnBase* m_grid = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_unselectAll = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QFont m_legendFont;
};
