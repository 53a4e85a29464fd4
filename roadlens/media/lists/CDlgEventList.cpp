/*
 * Lists the event onsets of the recording the host has loaded and turns a picked line into a seek.
 * FillEvents writes one line per onset with value 1, or a single no-event line with value 0, and
 * takes its title from the host's selected normal item. OnSelChangeEvents reads the time back out
 * of the picked line under the same date format and asks the host to stop and go there, less the
 * pre-event time. DrawTitle paints that title in the top strip.
 */
#include "CDlgEventList.h"

#include "EventOnsets.h"
#include "IEventListHost.h"
#include "common/core/Language.h"
#include "common/core/PositionText.h"
#include "common/core/TimeBase.h"
#include "roadlens/app/CFontTable.h"
#include "roadlens/app/TextFit.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/control/CQVListBox.h"
#include "roadlens/control/SkinControls.h"

#include <QCloseEvent>
#include <QPainter>

CDlgEventList::CDlgEventList(IEventListHost& host, const CSkinFile* skin, const CFontTable* fonts,
                             std::function<int()> dateFormat, QWidget* parent)
    : CListToolWindow(parent), m_host(host), m_fonts(fonts), m_dateFormat(std::move(dateFormat))
{
    setObjectName(QStringLiteral("CDlgEventList"));
    resize(264, kMinHeight);
    m_close = new CQVButton(this);
    m_close->SetControlId(ID_CLOSE);
    // With no skin, or when the skin cannot make image 5, the button is placed and shown plainly.
    if (!skin || !CreateButton(*skin, 5, *m_close, ID_CLOSE, width() - 22, 7, 15, 15, this)) {
        m_close->setGeometry(width() - 22, 7, 15, 15);
        m_close->show();
    }
    connect(m_close, &QAbstractButton::clicked, this, &CDlgEventList::OnHide);

    m_list = new CQVListBox(this);
    m_list->setObjectName(QStringLiteral("EventList"));
    m_list->SetColors(QColor(103, 96, 253));
    if (fonts)
        m_list->SetItemFont(fonts->Get(FontFace::Status, 14, false));
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelChangeEvents(); });
}

void CDlgEventList::FillEvents()
{
    const int dateFormat = m_dateFormat ? m_dateFormat() : 0;
    // Blocked while the list is refilled, so clearing and adding rows never sends a pick that
    // would seek.
    const QSignalBlocker quiet(m_list);
    m_list->FreeItemData();
    m_list->clear();
    for (const EventOnset& onset : FindEventOnsets(m_host.LoadedEntries())) {
        const QString kind = GetEventKindText(onset.flags, m_host.RecorderType());
        // Value 1 marks a line that can be picked; the fallback line below gets 0, and
        // OnSelChangeEvents ignores it.
        m_list->SetItemValue(m_list->AddItem(FormatEventLine(onset.ms, kind, dateFormat)), 1);
    }
    if (m_list->count() == 0)
        m_list->SetItemValue(m_list->AddItem(GetLangString("Message", "NOEVENTMARKER", "NOEVENTMARKER")), 0);

    // The title names the recording the list belongs to: " 12,  2024.05.14 08:57:30" reads
    // "12 2024.05.14 08:57:30".
    const QString item = m_host.SelectedNormalItemText();
    if (!item.isEmpty()) {
        const qsizetype comma = item.indexOf(QLatin1Char(','));
        // Only the first comma is dropped. An item with no comma keeps its text and gains a
        // trailing space. An empty item leaves the title as it was.
        m_title = comma < 0 ? item + QLatin1Char(' ') : QStringLiteral("%1 %2").arg(item.left(comma), item.mid(comma + 1));
    }
    // Only the title strip left of the close box is repainted.
    update(0, 0, width() - 25, kStripHeight);
}

void CDlgEventList::OnSelChangeEvents()
{
    const int row = m_list->currentRow();
    if (row < 0 || m_list->GetItemValue(row) <= 0)
        return;
    const std::optional<qint64> at = ParseEventLineTime(m_list->item(row)->text(), m_dateFormat ? m_dateFormat() : 0);
    // A line whose time does not parse is ignored.
    if (!at)
        return;
    m_host.StopAndGoTo(MsToSystemTime(EventSeekTime(*at, m_host.EventPreRecordSeconds(), m_host.RecordingStartMs())));
}

void CDlgEventList::DrawTitle(QPainter& p)
{
    // Centred on the strip, kept clear of the close box: moved, else narrower, else smaller.
    AreaText title;
    title.text = m_title;
    title.at = QPoint(130, 7);
    title.align = Qt::AlignHCenter;
    title.font = m_fonts ? m_fonts->Get(FontFace::Status, 16, false) : p.font();
    title.areaLeft = 4;
    // The right edge stops three pixels short of the close box, wherever that box was placed.
    title.areaRight = m_close->x() - 3;
    title.areaBottom = kStripHeight;
    p.setPen(Qt::white);
    DrawFittedTexts(p, LayOutAreaTexts({title}));
}

void CDlgEventList::resizeEvent(QResizeEvent* event)
{
    CListToolWindow::resizeEvent(event);
    m_list->setGeometry(4, 32, width() - 8, height() - 36);
}

void CDlgEventList::closeEvent(QCloseEvent* event)
{
    // Item data is freed before the window closes, just as FillEvents does before a refill.
    m_list->FreeItemData();
    m_list->clear();
    CListToolWindow::closeEvent(event);
}
