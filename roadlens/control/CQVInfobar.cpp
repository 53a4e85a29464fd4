/*
 * Paints the information strip entirely in paintEvent. It draws from the members the owner fills
 * and from the settings, which are read again on each paint. WM_USER_INFO_UPDATE only schedules a
 * repaint. Each paint decodes the frame record, then draws the identification texts, the value row
 * with its notice, four lamps and four titled input boxes.
 */
#include "CQVInfobar.h"

#include "ControlSupport.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/DrawOutlineText.h"
#include "roadlens/app/ResourceBitmap.h"

#include <QPainter>

namespace {

const QColor kBackground(100, 100, 110);
const QColor kIdBox(35, 35, 45);
const QColor kIdBoxEdge(150, 150, 160);
const QColor kIdText(171, 171, 181);
const QColor kValueText(103, 210, 254);
const QColor kTitleText(50, 50, 50);
const QColor kNoticeText(255, 190, 90);

// Signal input bit i: lamp bitmap and x.
constexpr struct {
    int bitmap;
    int x;
} kLamps[4] = {{182, 80}, {184, 98}, {181, 116}, {183, 134}};
// Each lamp bitmap holds two 18 by 16 frames side by side: off at x 0, lit at x 18.
constexpr QSize kLampSize(18, 16);

constexpr int kInputBoxBitmap = 185;
constexpr int kInputBoxX[4] = {168, 238, 308, 378};
constexpr QSize kInputBoxSize(65, 16);
// The width over which each input title is centred, measured from two pixels left of its box.
constexpr int kTitleSpan = 70;

constexpr int kIconY = 26;

} // namespace

CQVInfobar::CQVInfobar(QWidget* parent)
    : QWidget(parent),
      CMessageWindow(this),
      m_idFont(ControlFont(16, false)),
      // Until the panel's fonts come, the narrow form: "rpm" and a speed such as "62.1" then
      // share the 55 pixels between x = 355 and 410 without moving.
      m_valueFont(NarrowFont(ControlFont(16, false))),
      m_titleFont(ControlFont(13, true))
{
    setObjectName(QStringLiteral("InfoBar"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Loaded once: the bar repaints on every played frame.
    for (int i = 0; i < 4; ++i)
        m_lamps[i] = ColourKeyed(LoadResourceBitmap(kLamps[i].bitmap));
    m_inputBox = ColourKeyed(LoadResourceBitmap(kInputBoxBitmap));
}

CQVInfobar::~CQVInfobar()
{
    DetachMessages();
}

void CQVInfobar::SetFonts(const QFont& id, const QFont& values, const QFont& titles)
{
    m_idFont = id;
    m_valueFont = values;
    m_titleFont = titles;
    update();
}

platform::LRESULT CQVInfobar::OnMessage(platform::UINT msg, platform::WPARAM, platform::LPARAM)
{
    if (msg == platform::WM_USER_INFO_UPDATE)
        update();
    return 0;
}

void CQVInfobar::paintEvent(QPaintEvent*)
{
    const CInfoSetting* settings = CInfoSetting::Current();
    // With no settings object, units and speed source fall back to 0 and the titles are empty.
    const int useMile = settings ? settings->useMile : 0;
    const int speedDisplay = settings ? settings->speedDisplay : 0;
    const InfobarValues v = InfobarValues::FromFrameRecord(frame);

    QPainter p(this);
    p.fillRect(rect(), kBackground);

    // Identification box, its lower and right edges lit.
    p.fillRect(QRect(QPoint(5, 5), QPoint(307, 20)), kIdBox);
    p.setPen(kIdBoxEdge);
    p.drawLine(5, 21, 307, 21);
    p.drawLine(308, 21, 308, 5);

    p.setFont(m_idFont);
    p.setPen(kIdText);
    TextOutAligned(p, 80, 5, TA_CENTER | TA_TOP, InfobarIdText(vehicleText));
    TextOutAligned(p, 231, 5, TA_CENTER | TA_TOP, InfobarIdText(driverText));

    // The value texts and the notice are placed by the bar's width and the value font. The notice
    // comes back apart so it can be drawn in its own colour.
    const InfobarLayout row = LayOutInfobarValues(
        {QString::number(v.engineSpeed), QStringLiteral("rpm"), InfobarSpeedText(v, speedDisplay, useMile),
         InfobarUnitText(useMile), notice},
        width(), m_valueFont);
    p.setPen(kValueText);
    DrawPlacedTexts(p, row.values, m_valueFont, NarrowFont(m_valueFont));
    p.setPen(kNoticeText);
    DrawPlacedTexts(p, row.notice, m_valueFont, NarrowFont(m_valueFont));

    for (int i = 0; i < 4; ++i) {
        // Bit i of the signal bits picks lamp i's frame; only bits 0 to 3 are read.
        const bool on = v.signalBits & (1 << i);
        if (!m_lamps[i].isNull())
            p.drawImage(QPoint(kLamps[i].x, kIconY), m_lamps[i],
                        QRect(QPoint(on ? kLampSize.width() : 0, 0), kLampSize));
    }

    p.setFont(m_titleFont);
    p.setPen(kTitleText);
    for (int i = 0; i < 4; ++i) {
        const bool on = v.alarmBits & (1 << i);
        if (!m_inputBox.isNull())
            p.drawImage(QPoint(kInputBoxX[i], kIconY), m_inputBox,
                        QRect(QPoint(on ? kInputBoxSize.width() : 0, 0), kInputBoxSize));
        const QString title = settings ? settings->alarmInTitles[i] : QString();
        // For box 0 at x 168 and a title 40 pixels wide: x = 168 - 2 + (70 - 40) / 2 = 181. A
        // title wider than 70 pixels starts left of 166.
        const int x = kInputBoxX[i] - 2 + (kTitleSpan - p.fontMetrics().horizontalAdvance(title)) / 2;
        TextOutAligned(p, x, kIconY + 1, TA_LEFT | TA_TOP, title);
    }
}
