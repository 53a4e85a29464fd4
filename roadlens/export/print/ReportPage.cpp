/*
 * Draws the event report page in units of a tenth of a millimetre. DrawReportPage maps the paper
 * onto the target and draws the heading, the comment box, the picture frame and the signature
 * lines. The comment is cut into at most seven lines by CommentOutputLines. Camera 1's image comes
 * from ReportPicture, which stretches it, applies the masks and writes the title. The helpers
 * multiply millimetres by U.
 */
#include "ReportPage.h"

#include "roadlens/app/ApplyPrivacyMask.h"
#include "roadlens/app/TextFit.h"
#include "common/core/PathUtils.h"

#include <QPainter>
#include <QPen>

namespace {

constexpr int U = ReportPage::kUnitsPerMm;

// Texts are placed by their top-left corner, as on the paper plan.
void TextAt(QPainter& painter, int xMm, int yMm, const QString& text)
{
    // drawText places the baseline, so the ascent is added to put the text's top at y. Example:
    // (15, 25) mm becomes x 150 and y 250 plus the ascent.
    painter.drawText(QPoint(xMm * U, yMm * U + painter.fontMetrics().ascent()), text);
}

void LineMm(QPainter& painter, int x1, int y1, int x2, int y2)
{
    painter.drawLine(x1 * U, y1 * U, x2 * U, y2 * U);
}

QRect RectMm(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left * U, top * U), QPoint(right * U, bottom * U));
}

} // namespace

QFont ReportFont(const QFont& face, int millimetres, bool bold)
{
    QFont font(face);
    // The pixel size is in drawing units: 5 mm gives 50, which the painter's window then scales to
    // the target.
    font.setPixelSize(millimetres * U);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void DrawRectOutline(QPainter& painter, const QRect& r, const QPen& pen)
{
    painter.setPen(pen);
    const QPoint corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()};
    painter.drawPolyline(corners, 5);
}

QRect GetPictureCellRect(int count, int index, const QRect& area)
{
    // Only the one-picture layout exists.
    if (count != 1 || index != 0)
        return QRect();
    // The size is in millimetres; the caller multiplies by U.
    return QRect(area.topLeft(), QSize(180, 120));
}

QStringList CommentOutputLines(const QString& comment, int left, int right,
                               const std::function<int(const QString&)>& width)
{
    QStringList out;
    QString rest = comment;
    while (!rest.isEmpty() && out.size() < ReportPage::kMaxCommentLines) {
        QString line = ExtractToken(rest, QStringLiteral("\r\n"));
        while (out.size() < ReportPage::kMaxCommentLines) {
            const QString part = FitTextToWidth(line, left, right, width);
            out.append(part);
            // The part covered the rest of the line, so the next "\r\n" line starts.
            if (part.size() >= line.size())
                break;
            // Nothing of the line fits: it still takes its output line, so the count ends it.
            line = line.mid(part.size());
        }
    }
    return out;
}

QImage ReportPicture(const ReportPage& page)
{
    const int w = ReportPage::kPictureWidth, h = ReportPage::kPictureHeight;
    // Three bytes a pixel, the row layout the mask routine reads.
    QImage bgr(w, h, QImage::Format_BGR888);
    if (page.picture.isNull())
        bgr.fill(Qt::black);
    else
        bgr = page.picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_BGR888);
    // The mask routine takes rows of three bytes a pixel, which 704 pixels give without padding.
    static_assert(ReportPage::kPictureWidth * 3 % 4 == 0);
    if (page.UsePrivacyMask)
        ApplyPrivacyMask(bgr.bits(), w, h, page.viewerMask, page.mirrored);
    if (page.UseBackupMask && page.recordingHasBackupMask)
        ApplyPrivacyMask(bgr.bits(), w, h, page.backupMask, page.mirrored);

    // Converted back before the camera title is painted over the masked picture.
    QImage picture = bgr.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setFont(page.cameraTitleFont);
    painter.setPen(QColor(0, 255, 0));
    painter.drawText(QPoint(5, 5 + painter.fontMetrics().ascent()), page.cameraTitle);
    return picture;
}

void DrawReportPage(QPainter& painter, QSize target, const ReportPage& page)
{
    const int W = page.paperWidth, H = page.paperHeight;
    // The page's middle: for W = 210 it is 15 + 90 = 105 mm, the divider of the two halves.
    const int M = 15 + (W - 30) / 2;
    painter.save();
    // For A4 the window is 2100 x 2970 units; on a 420-pixel-wide target one unit is 0.2 pixels.
    painter.setWindow(0, 0, W * U, H * U);
    painter.setViewport(0, 0, target.width(), target.height());
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QPen pen(Qt::black, 0);  // one device pixel
    painter.setPen(pen);

    painter.setFont(page.headingFont);
    TextAt(painter, 15, 25, page.examples);
    LineMm(painter, 15, 35, W - 15, 35);
    TextAt(painter, 15, 38, page.comment);

    DrawRectOutline(painter, RectMm(15, 45, W - 15, 90), pen);
    LineMm(painter, M, 45, M, 90);

    DrawRectOutline(painter, RectMm(15, 215, W - 15, 265), pen);
    LineMm(painter, M, 215, M, 265);
    LineMm(painter, 15, 223, W - 15, 223);

    painter.setFont(page.textFont);
    LineMm(painter, 15, 275, 85, 275);
    TextAt(painter, 15, 269, page.department);
    LineMm(painter, M, 275, M + 70, 275);
    TextAt(painter, M, 269, page.name);

    // Drawn in the text font, set just above.
    TextAt(painter, 45, 25, page.ReportTitle.isEmpty() ? page.eventReport : page.ReportTitle);

    if (!page.ReportComment.isEmpty()) {
        const QFontMetrics metrics = painter.fontMetrics();
        // For A4 the comment spans 150 to 950 units, the left half. Widths come from the text
        // font's metrics, in the same units.
        const QStringList lines = CommentOutputLines(page.ReportComment, 15 * U, (W - 20) / 2 * U,
                                                     [&metrics](const QString& s) { return metrics.horizontalAdvance(s); });
        for (int i = 0; i < lines.size(); ++i)
            TextAt(painter, 18, 47 + 5 * i, lines[i]);
    }

    if (page.CameraMask & 1) {
        // The cell is 180 x 120 mm at (15, 93) and ends at 195 x 213, the area's right and bottom
        // edges on A4.
        const QRect cell = GetPictureCellRect(1, 0, QRect(QPoint(15, 90 + 3), QPoint(W - 15, 213)));
        // The 704 x 528 picture is scaled into the 1800 x 1200-unit cell.
        painter.drawImage(QRect(cell.topLeft() * U, cell.size() * U), ReportPicture(page));
    }
    // Undoes the window, viewport and hints for the caller's later drawing.
    painter.restore();
}
