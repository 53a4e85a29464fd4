#pragma once
// The event list window: the event onsets of the recording loaded for playback, one line each
// with its time and kind; picking a line plays from shortly before that event (the card's
// pre-event time). Filled by the recording list panel, not following playback by itself.
// Interface thread only.

#include "CListToolWindow.h"

#include <functional>

class CFontTable;
class CQVButton;
class CQVListBox;
class CSkinFile;
class IEventListHost;

class CDlgEventList : public CListToolWindow {
    Q_OBJECT
public:
    static constexpr int ID_CLOSE = 1393;
    static constexpr int ID_LIST = 1543;

    // `skin` and `fonts` may be null (plain controls); `dateFormat` reads [GUI] DATEFORMAT.
    CDlgEventList(IEventListHost& host, const CSkinFile* skin, const CFontTable* fonts,
                  std::function<int()> dateFormat, QWidget* parent = nullptr);

    // Rebuilds the list from the loaded recording and the title from the panel's normal list.
    void FillEvents();
    // The pick: stops playback and goes to the event less the pre-event time.
    void OnSelChangeEvents();
    void OnHide() { hide(); }

    QString Title() const { return m_title; }
    CQVListBox* List() const { return m_list; }
    CQVButton* CloseButton() const { return m_close; }

protected:
    void DrawTitle(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    IEventListHost& m_host;
    const CFontTable* m_fonts;
    std::function<int()> m_dateFormat;
    QString m_title;
    CQVButton* m_close = nullptr;
    CQVListBox* m_list = nullptr;
};
