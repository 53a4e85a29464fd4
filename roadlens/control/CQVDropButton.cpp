/*
 * Acts as a drop-down selector: a button face with a caption and an arrow that opens the owned
 * popup list below itself. A choice made in the list arrives in OnMessage. OnMessage updates the
 * caption when updateText is set, posts the id and index to the notify target, and stores the
 * index as the list's saved index. The hot look follows the cursor only while the popup is closed.
 */
#include "CQVDropButton.h"

#include "ControlSupport.h"
#include "DropListLayout.h"
#include "platform/UserMessages.h"
#include "roadlens/app/ResourceBitmap.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kHotFace = 174;
constexpr int kFace = 175;

const QImage& Face(bool hot)
{
    // Each face is loaded on first use and then shared by every button. A failed load leaves a
    // null image, which paintEvent replaces with flat grey.
    static const QImage hotFace = LoadResourceBitmap(kHotFace);
    static const QImage face = LoadResourceBitmap(kFace);
    return hot ? hotFace : face;
}

} // namespace

CQVDropButton::CQVDropButton(QWidget* parent) : QAbstractButton(parent), CMessageWindow(this), m_popup(this)
{
    m_font = ControlFont(15, false);
    setText(QStringLiteral("Options"));
}

CQVDropButton::~CQVDropButton()
{
    DetachMessages();
}

bool CQVDropButton::Create(const QFont* font, const QString& text, QWidget* parent, int id, const QColor& arrowColour,
                           const QColor& listColour, const QRect& rect)
{
    m_arrowColour = arrowColour.isValid() ? arrowColour : QColor(0, 0, 0);
    m_font = font ? *font : ControlFont(15, false);
    setParent(parent);
    setGeometry(rect);
    setText(text);
    setFont(m_font);
    if (!List().HasFont())
        List().SetFont(m_font);
    List().SetListColour(listColour);
    m_controlId = id;
    show();
    return true;
}

void CQVDropButton::SetCurSel(int index)
{
    // The selection is silent, so a choice made by the program raises no SelChange. An index out
    // of range leaves no row current and the caption unchanged.
    List().SelectSilently(index);
    if (QListWidgetItem* item = List().item(index))
        setText(item->text());
    update();
}

platform::LRESULT CQVDropButton::OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM)
{
    if (msg != platform::WM_USER_DROPLIST_SELECT)
        return 0;
    const int index = int(wParam);
    if (updateText) {
        if (QListWidgetItem* item = List().item(index))
            setText(item->text());
        // A direct repaint, so the new caption is on screen before the message is posted.
        repaint();
    }
    platform::PostMessage(NotifyTarget(this, m_target), platform::WM_USER_DROPLIST_SELECT, platform::WPARAM(m_controlId),
                          index);
    List().SetSavedIndex(index);
    return 1;
}

void CQVDropButton::OpenPopup()
{
    // The face drops its hot look while the popup is open, because enter and leave ignore the
    // cursor until the popup hides.
    m_hot = false;
    const QRect button(mapToGlobal(QPoint(0, 0)), size());
    const int height = DropListHeight(List().count(), List().ItemHeight(), maxListHeight);
    // The size comes from the item count at the moment of opening, so items added while the list
    // is open do not make it taller.
    m_popup.setGeometry(DropPopupRect(button, height));
    m_popup.show();
    List().setFocus(Qt::PopupFocusReason);
    if (List().currentRow() >= 0)
        List().scrollToItem(List().currentItem());
    update();
}

void CQVDropButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    if (m_popup.isVisible()) {
        // While the popup is open, a press outside its frame closes it, and no press reopens it
        // until the next one.
        if (!m_popup.frameGeometry().contains(event->globalPosition().toPoint()))
            m_popup.hide();
        return;
    }
    OpenPopup();
}

void CQVDropButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The popup does the choosing; the button has no click of its own.
    event->accept();
}

void CQVDropButton::enterEvent(QEnterEvent* event)
{
    if (!m_popup.isVisible()) {
        m_hot = true;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void CQVDropButton::leaveEvent(QEvent* event)
{
    if (!m_popup.isVisible()) {
        m_hot = false;
        update();
    }
    QAbstractButton::leaveEvent(event);
}

void CQVDropButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    const QImage& face = Face(m_hot);
    if (face.isNull())
        p.fillRect(r, QColor(112, 112, 112));
    else
        p.drawImage(r, face);

    // Edges, and the line that sets the arrow apart.
    p.fillRect(QRect(0, 1, 1, r.height() - 2), QColor(48, 48, 48));
    p.fillRect(QRect(r.width() - 1, 1, 1, r.height() - 2), QColor(48, 48, 48));
    p.fillRect(QRect(r.width() - 20, 1, 1, r.height() - 2), QColor(82, 82, 82));

    p.setFont(m_font);
    const QFontMetrics fm(m_font);
    const QSize m(fm.horizontalAdvance(QLatin1Char('M')), fm.height());
    // The arrow is as wide as an 'M' and sits 5 pixels from the right edge. For a 100 by 24 button
    // with an 'M' 10 pixels wide and 16 high: x = 85, y = 4 + 5 = 9, and the tip lands at (90,
    // 14).
    const int x = r.width() - m.width() - 5;
    const int y = (r.height() - m.height()) / 2 + m.height() / 3;
    QPolygon arrow;
    arrow << QPoint(x, y) << QPoint(x + m.width() - 1, y) << QPoint(x + m.width() / 2, y + m.width() / 2);
    p.setPen(m_arrowColour);
    p.setBrush(m_arrowColour);
    p.drawPolygon(arrow);

    p.setPen(Qt::white);
    // The caption stops 10 pixels left of the arrow and is cut off with an ellipsis when it is
    // longer.
    const QRect textRect(QPoint(5, 0), QPoint(r.width() - m.width() - 10 - 1, r.height() - 1));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(text(), Qt::ElideRight, textRect.width()));
}
