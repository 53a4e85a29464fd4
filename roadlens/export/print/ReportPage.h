#pragma once
// The event report page. It is laid out in millimetres on A4 portrait paper and drawn through
// a painter window of the page in tenths of a millimetre over a viewport of the target's size,
// so preview, printer, PDF and test images all show the same page, stretched to the target.
//
// Top to bottom: the heading with the report title, the comment box (the comment on the left
// half, at most seven lines), camera 1's picture with the privacy masks and the camera title,
// an empty framed area, and the lines for department and name.

#include "roadlens/app/QV_PrivacyMask.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QPainter;
class QPen;

struct ReportPage {
    // Drawing units per millimetre of paper.
    static constexpr int kUnitsPerMm = 10;
    // The picture as the page prints it, in pixels; the masks' 32 x 32 cells are 22 x 16 of them.
    static constexpr int kPictureWidth = 704;
    static constexpr int kPictureHeight = 528;
    static constexpr int kMaxCommentLines = 7;

    // What the user chose.
    QString ReportTitle;    // empty: the eventReport text
    QString ReportComment;  // lines separated by "\r\n"
    uint16_t CameraMask = 0;  // bit 0: camera 1's picture is printed
    int UsePrivacyMask = 0;
    int UseBackupMask = 0;

    // Camera 1 as the program holds it.
    QImage picture;  // the pane's picture record, no masks or overlay; null when there is none
    bool mirrored = false;  // the pane shows it mirrored: the masks follow
    QV_PrivacyMask viewerMask, backupMask;
    bool recordingHasBackupMask = false;
    QString cameraTitle;
    QFont cameraTitleFont;  // the 16-pixel bold interface font

    // The page's own texts and its two fonts (heights in drawing units, see ReportFont).
    QString examples, comment, department, name, eventReport;
    QFont headingFont, textFont;

    int paperWidth = 210, paperHeight = 297;  // millimetres
};

// The interface face at `millimetres` height in drawing units, bold or regular, antialiased.
QFont ReportFont(const QFont& face, int millimetres, bool bold);

// Draws the whole page on `painter` over (0, 0)-`target`; the painter's state is restored after.
void DrawReportPage(QPainter& painter, QSize target, const ReportPage& page);

// The four sides from the top-left corner clockwise back to it.
void DrawRectOutline(QPainter& painter, const QRect& rect, const QPen& pen);

// The rectangle of picture `index` of `count` in `area` (millimetres): one picture is 180 x 120
// at the area's top-left corner. Empty for any other count or index.
QRect GetPictureCellRect(int count, int index, const QRect& area);

// The comment's output lines: each "\r\n" line cut with FitTextToWidth against `left` and
// `right`, the rest of a cut line continued on the next output line; at most seven in all,
// even when nothing of a line fits.
QStringList CommentOutputLines(const QString& comment, int left, int right,
                               const std::function<int(const QString&)>& width);

// Camera 1's picture as printed: stretched to 704 x 528 (black when there is none), the
// chosen masks pixelated (the backup's only when the recording carries one), the camera title
// in green at (5, 5).
QImage ReportPicture(const ReportPage& page);
