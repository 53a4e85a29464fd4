/*
 * A motion-grid settings dialog laid out in fixed units scaled to pixels, with Select All,
 * Unselect All, OK and Cancel along its bottom. A subclass supplies the grid widget by SetGrid; on
 * first activation the dialog decodes its grid text into m_rows and hands the grid a pointer to
 * them, the buttons fill those rows, and OK encodes them back into the text. Painting adds a
 * legend whose font is condensed and shrunk until it fits left of the buttons.
 */
#include "CDlgMotionSettingBase.h"

#include "CMotionRgnBase.h"
#include "DialogKeys.h"
#include "FontFaces.h"
#include "common/core/Language.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

// The layout is 479 x 272 units; a unit of 1.5 x 2 pixels gives the grid's 720 pixels the
// whole width and leaves the buttons below its 480.
constexpr double kUnitX = 1.5;
constexpr double kUnitY = 2.0;
constexpr int kLayoutWidth = 479;
constexpr int kLayoutHeight = 272;

int UnitsX(int x)
{
    // Rounds half away from zero, so UnitsX(479) = lround(718.5) = 719.
    return int(std::lround(x * kUnitX));
}

int UnitsY(int y)
{
    return int(std::lround(y * kUnitY));
}

constexpr int kLegendSample = 10;
constexpr int kLegendGap = 6;

} // namespace

CDlgMotionSettingBase::CDlgMotionSettingBase(int channel, const QString& gridText, QWidget* parent)
    : QDialog(parent), m_channel(channel), m_gridText(gridText)
{
    QFont font;
    font.setFamilies(FontFamilies(FontFace::Dotum));
    font.setPointSize(8);
    setFont(font);
    m_legendFont.setFamilies(FontFamilies(FontFace::Dotum));
    m_legendFont.setPixelSize(12);
    // Width is the larger of the grid's width and 719; height is 272 × 2 = 544.
    setFixedSize(std::max(kGridWidth, UnitsX(kLayoutWidth)), UnitsY(kLayoutHeight));

    m_selectAll = AddButton(261, 257, 50, 14);
    m_unselectAll = AddButton(314, 257, 50, 14);
    m_ok = AddButton(377, 257, 50, 14);
    m_cancel = AddButton(429, 257, 50, 14);
    connect(m_selectAll, &QPushButton::clicked, this, &CDlgMotionSettingBase::OnSelectAll);
    connect(m_unselectAll, &QPushButton::clicked, this, &CDlgMotionSettingBase::OnUnSelectAll);
    connect(m_ok, &QPushButton::clicked, this, &CDlgMotionSettingBase::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgMotionSettingBase::reject);
}

QPushButton* CDlgMotionSettingBase::AddButton(int x, int y, int width, int height)
{
    auto* button = new QPushButton(this);
    const int left = UnitsX(x), top = UnitsY(y);
    // Size comes from rounding both edges and subtracting, so adjacent buttons meet exactly; x
    // 261, width 50 gives left lround(391.5) = 392, right lround(466.5) = 467, width 75.
    button->setGeometry(left, top, UnitsX(x + width) - left, UnitsY(y + height) - top);
    // Enter on a focused button must not press it either.
    button->setAutoDefault(false);
    return button;
}

void CDlgMotionSettingBase::SetGrid(CMotionRgnBase* grid)
{
    m_grid = grid;
    grid->setParent(this);
    grid->setObjectName(QStringLiteral("QVMotionRgn"));
    grid->channel = m_channel;
    grid->setGeometry(0, 0, kGridWidth, kGridHeight);
    grid->show();
}

void CDlgMotionSettingBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    OnActivate();
}

void CDlgMotionSettingBase::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        OnActivate();
}

void CDlgMotionSettingBase::OnActivate()
{
    // Texts are set again on each activation so a changed language shows; the grid text below is
    // decoded only once, so reactivating does not undo the user's marks.
    setWindowTitle(QStringLiteral("%1 - ch %2").arg(GetLangString("GUI", "SETGRID", "SETGRID")).arg(m_channel + 1));
    m_ok->setText(GetLangString("GUI", "OK", "OK"));
    m_cancel->setText(GetLangString("GUI", "CANCEL", "CANCEL"));
    m_unselectAll->setText(GetLangString("GUI", "UNSELECTALL", "UNSELECTALL"));
    m_selectAll->setText(GetLangString("GUI", "SELECTALL", "SELECTALL"));
    if (m_textRead)
        return;
    m_rows = DecodeMotionGrid(m_gridText);
    m_textRead = true;
    // The grid gets a pointer to m_rows, so the fills in OnSelectAll and OnUnSelectAll change what
    // it holds and only need a repaint.
    if (m_grid)
        m_grid->SetRows(&m_rows);
}

void CDlgMotionSettingBase::OnSelectAll()
{
    m_rows.fill(0xFFFF);
    update();
    if (m_grid)
        m_grid->update();
}

void CDlgMotionSettingBase::OnUnSelectAll()
{
    m_rows.fill(0);
    update();
    if (m_grid)
        m_grid->update();
}

void CDlgMotionSettingBase::accept()
{
    // Only OK writes the rows back into m_gridText; Cancel leaves the text as it came in.
    m_gridText = EncodeMotionGrid(m_rows);
    QDialog::accept();
}

void CDlgMotionSettingBase::keyPressEvent(QKeyEvent* event)
{
    if (!SwallowDialogKeys(event))
        QDialog::keyPressEvent(event);
}

QList<CDlgMotionSettingBase::LegendText> CDlgMotionSettingBase::LegendLayout() const
{
    const int bottom = height();
    const QString area = GetLangString("GUI", "SELECTEDAREA", "SELECTEDAREA");
    const QString mark = GetLangString("GUI", "MOUSELSELECT", "MOUSELSELECT");
    const QString unmark = GetLangString("GUI", "MOUSERCANCEL", "MOUSERCANCEL");
    // The buttons' row starts where the legend must end.
    int right = width();
    // A visible button whose bottom lies within 30 pixels of the dialog's bottom caps the legend's
    // right edge 6 pixels left of that button.
    for (const QPushButton* b : findChildren<QPushButton*>())
        if (!b->isHidden() && b->geometry().bottom() >= bottom - 30)
            right = std::min(right, b->x() - kLegendGap);
    // The mouse column keeps its place unless the marked-area text reaches it: then it moves
    // right; where the row would still run into the buttons, the condensed face, then smaller.
    QFont font = m_legendFont;
    QList<LegendText> texts;
    // At most eight layouts: 12 px normal, 12 px condensed, then 11 down to 6 px; if even that
    // overruns, the 6 px layout is kept.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QFontMetrics fm(font);
        const int areaWidth = fm.horizontalAdvance(area);
        // The column stays at 100 unless the area text pushes it: an area width of 90 gives 20 +
        // 90 + 6 = 116.
        const int column = std::max(100, 20 + areaWidth + kLegendGap);
        const int columnWidth = std::max(fm.horizontalAdvance(mark), fm.horizontalAdvance(unmark));
        texts = {{area, QRect(20, bottom - 23, areaWidth, fm.height()), font},
                 {mark, QRect(column, bottom - 30, fm.horizontalAdvance(mark), fm.height()), font},
                 {unmark, QRect(column, bottom - 15, fm.horizontalAdvance(unmark), fm.height()), font}};
        if (column + columnWidth <= right)
            break;
        if (font.stretch() != QFont::Condensed)
            font.setStretch(QFont::Condensed);
        else
            font.setPixelSize(font.pixelSize() - 1);
    }
    // The lower line ends at the dialog's bottom edge.
    for (LegendText& t : texts)
        if (t.box.bottom() >= bottom)
            t.box.moveBottom(bottom - 1);
    return texts;
}

void CDlgMotionSettingBase::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    const int bottom = height();
    if (m_grid)
        p.drawImage(QPoint(5, bottom - 20), m_grid->Pattern(), QRect(0, 0, kLegendSample, kLegendSample));
    p.setPen(palette().color(QPalette::WindowText));
    for (const LegendText& t : LegendLayout()) {
        p.setFont(t.font);
        p.drawText(t.box, Qt::AlignLeft | Qt::AlignTop, t.text);
    }
}
