/*
 * Draws the memo box. LoadMemoFile and Clear replace the stored memo, and each paint rebuilds the
 * title line and the fitted rows from that memo, the current fonts and the window width. A resize
 * or SetFonts therefore changes the wrapping at the next paint.
 */
#include "CQVMemo.h"

#include "ControlSupport.h"
#include "common/core/Language.h"
#include "roadlens/app/DrawOutlineText.h"
#include "roadlens/app/TextFit.h"

#include <QPainter>

namespace {

const QColor kMemoBack(50, 50, 50);
const QColor kText(243, 128, 4);

} // namespace

CQVMemo::CQVMemo(QWidget* parent)
    : QWidget(parent), m_titleFont(ControlFont(18, true)), m_rowFont(ControlFont(14, false))
{
}

bool CQVMemo::LoadMemoFile(const QString& path)
{
    // An empty result means the file could not be read, so m_memo is left as it was. Nothing is
    // repainted here, even on success.
    std::optional<MemoText> memo = ReadMemoFile(path);
    if (!memo)
        return false;
    m_memo = std::move(*memo);
    return true;
}

void CQVMemo::Clear()
{
    m_memo = MemoText();
    update();
}

void CQVMemo::SetFonts(const QFont& title, const QFont& rows)
{
    m_titleFont = title;
    m_rowFont = rows;
    update();
}

QString CQVMemo::TitleLine() const
{
    return QStringLiteral("%1 : %2").arg(GetLangString("GUI", "MEMOTITLE", "MEMOTITLE"), m_memo.title);
}

QStringList CQVMemo::Rows() const
{
    // Text from x = 2 of the picture to 2 pixels short of the window's right edge.
    const int left = 2, right = width() - kPictureOrigin.x() - 2;
    const QFontMetrics fm(m_rowFont);
    // The rows are rebuilt on every call. Each memo line is fitted in the row font to the span
    // from left to right, and MemoRows builds the rows through that fitter.
    return MemoRows(m_memo.lines, [&](const QString& line) { return FitTextToWidth(line, left, right, fm); });
}

int CQVMemo::TitleBaseline() const
{
    return QFontMetrics(m_titleFont).ascent();
}

int CQVMemo::FirstRowBaseline() const
{
    // The first row starts under the title's descent.
    return TitleBaseline() + QFontMetrics(m_titleFont).descent() + QFontMetrics(m_rowFont).ascent();
}

int CQVMemo::PreferredHeight() const
{
    // The first row's baseline is followed by (kMemoRows - 1) row pitches to reach the last row's
    // baseline. The row descent then leaves room under that last row.
    return kPictureOrigin.y() + FirstRowBaseline() + (kMemoRows - 1) * kMemoRowPitch + QFontMetrics(m_rowFont).descent();
}

void CQVMemo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect picture(kPictureOrigin, QSize(width(), height() - kPictureOrigin.y()));
    // The clip keeps the title and rows inside the picture, so nothing spills onto the strip above
    // or left of it. After the translate, text positions count from the picture's corner.
    p.setClipRect(picture);
    p.fillRect(picture, kMemoBack);
    p.translate(kPictureOrigin);

    DrawOutlineText(p, 4, TitleBaseline(), TA_LEFT | TA_BASELINE, m_titleFont, kText, TitleLine(), 0);
    const QStringList rows = Rows();
    for (int i = 0; i < rows.size(); ++i)
        DrawOutlineText(p, 2, FirstRowBaseline() + i * kMemoRowPitch, TA_LEFT | TA_BASELINE, m_rowFont, kText, rows[i],
                        0);
}
