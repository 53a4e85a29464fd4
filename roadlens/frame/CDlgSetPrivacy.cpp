/*
 * Edits the privacy mask of camera 1. On first activation the settings' mosaic table is copied to
 * m_work, and camera index 0's mask is taken out into m_camera. m_camera is handed to the
 * CQVPrivateRgn grid by pointer, so the grid's edits land in m_camera directly. OK writes m_camera
 * back into the working table and saves it; Cancel leaves the settings untouched. Below the grid
 * the dialog paints a legend: the sample bitmap, its caption and two mouse hints, fitted into the
 * space left of the buttons.
 */
#include "CDlgSetPrivacy.h"

#include "common/core/Language.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/ResourceBitmap.h"
#include "roadlens/app/TextFit.h"
#include "roadlens/control/CQVPrivateRgn.h"
#include "roadlens/control/ControlSupport.h"

#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

// These are the resource id of the legend's sample bitmap, the size in pixels of the part of it
// that is drawn, and the height of the legend strip below the grid.
constexpr int kSampleBitmap = 188;
constexpr int kSampleSize = 10;
constexpr int kLegendHeight = 45;

} // namespace

CDlgSetPrivacy::CDlgSetPrivacy(CInfoSetting& settings, const IPanePictureSource* pictures, const QFont& legendFont,
                               QWidget* parent)
    : CViewerDialog(parent), m_settings(settings), m_legendFont(legendFont),
      m_sample(ColourKeyed(LoadResourceBitmap(kSampleBitmap)))
{
    setObjectName(QStringLiteral("CDlgSetPrivacy"));
    // The dialog is the grid plus the legend strip, at a fixed size.
    setFixedSize(kGridWidth, kGridHeight + kLegendHeight);
    // Only camera 1 is edited; the list is never shown.
    m_cameras = new QComboBox(this);
    m_cameras->hide();
    m_cameras->setEnabled(false);

    m_grid = new CQVPrivateRgn(this);
    m_grid->setObjectName(QStringLiteral("QVPrivateRgn"));
    m_grid->setGeometry(0, 0, kGridWidth, kGridHeight);
    m_grid->SetPictureSource(pictures);

    m_selectAll = new QPushButton(this);
    m_unselectAll = new QPushButton(this);
    m_ok = new QPushButton(this);
    m_cancel = new QPushButton(this);
    // Buttons are placed right to left, each 96 wide with 6 px gaps, starting 6 px from the right
    // edge. Cancel sits at kGridWidth - 102, OK 102 px further left, then Unselect all, with
    // Select all leftmost.
    int right = kGridWidth - 6;
    for (QPushButton* button : {m_cancel, m_ok, m_unselectAll, m_selectAll}) {
        button->setGeometry(right - 96, kGridHeight + 9, 96, 28);
        right -= 102;
    }
    NoDefaultButtons();
    connect(m_selectAll, &QPushButton::clicked, this, &CDlgSetPrivacy::OnSelectAll);
    connect(m_unselectAll, &QPushButton::clicked, this, &CDlgSetPrivacy::OnUnselectAll);
    connect(m_ok, &QPushButton::clicked, this, &CDlgSetPrivacy::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgSetPrivacy::reject);
}

void CDlgSetPrivacy::showEvent(QShowEvent* event)
{
    CViewerDialog::showEvent(event);
    OnActivate();
}

void CDlgSetPrivacy::changeEvent(QEvent* event)
{
    CViewerDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        OnActivate();
}

void CDlgSetPrivacy::OnActivate()
{
    setWindowTitle(GetLangString("ToolTip", "PRIVACYSET", "PRIVACYSET"));
    m_ok->setText(GetLangString("GUI", "OK", "OK"));
    m_cancel->setText(GetLangString("GUI", "CANCEL", "CANCEL"));
    m_selectAll->setText(GetLangString("GUI", "SELECTALL", "SELECTALL"));
    m_unselectAll->setText(GetLangString("GUI", "UNSELECTALL", "UNSELECTALL"));
    // Captions are refreshed on every activation, but the table is copied only once, so edits
    // survive the dialog losing and regaining focus.
    if (m_initialised)
        return;
    // The hidden list gets its single entry, so currentIndex is 0 from here on.
    m_cameras->addItem(QStringLiteral("CAM%1").arg(1));
    m_cameras->setCurrentIndex(0);
    m_work = m_settings.mosaic;
    m_camera = QV_PrivacyMask::FromTable(m_work, m_cameras->currentIndex());
    m_grid->camera = m_cameras->currentIndex();
    // The grid draws and edits the mask through this pointer.
    m_grid->mask = &m_camera;
    m_grid->update();
    m_initialised = true;
}

void CDlgSetPrivacy::OnSelectAll()
{
    // Select all sets every bit of the mask directly and only repaints; Unselect all goes through
    // the grid's own clear.
    m_camera.bytes.fill(0xFF);
    m_grid->update();
}

void CDlgSetPrivacy::OnUnselectAll()
{
    m_grid->ClearAll();
}

void CDlgSetPrivacy::accept()
{
    // The edited camera goes back into the working copy, which then replaces the whole mosaic
    // table.
    m_camera.ToTable(m_work, m_cameras->currentIndex());
    m_settings.mosaic = m_work;
    // A failed save still closes the dialog, with the settings in memory already changed.
    if (!m_settings.SaveMosaic())
        ShowMessage(GetLangString("Message", "SETTINGSNOTSAVED", "SETTINGSNOTSAVED").arg(m_settings.userFile));
    QDialog::accept();
}

void CDlgSetPrivacy::paintEvent(QPaintEvent* event)
{
    CViewerDialog::paintEvent(event);
    QPainter p(this);
    const QRect client = rect();
    const int left = client.left();
    const int bottom = client.bottom() + 1;
    // The sample sits 5 px from the left edge with its top 22 px above the bottom; only its
    // top-left 10 by 10 pixels are drawn.
    p.drawImage(QPoint(left + 5, bottom - 22), m_sample, QRect(0, 0, kSampleSize, kSampleSize));
    p.setPen(palette().color(QPalette::WindowText));
    // The legend may use the width up to 6 px left of Select all, the leftmost button.
    DrawFittedTexts(p, LegendTexts(m_legendFont, bottom, m_selectAll->x() - 6));
}

QList<FittedText> CDlgSetPrivacy::LegendTexts(const QFont& font, int bottom, int right)
{
    // The sample's caption, then the two mouse hints one above the other after it; each keeps
    // clear of the caption and the buttons (`right`), condensed or smaller where it must.
    AreaText marked;
    marked.text = GetLangString("GUI", "SELECTEDAREA", "SELECTEDAREA");
    marked.at = QPoint(20, bottom - 25);
    marked.font = font;
    marked.areaLeft = 20;
    // The caption's area is at most 200 px wide starting at x 20, and narrower if the buttons
    // start sooner.
    marked.areaRight = std::min(right, 20 + 200);
    QList<FittedText> out = LayOutAreaTexts({marked});
    // The hints start at x 117 or 10 px past the caption's fitted box, whichever is further right.
    // For example, a caption box from x 20 and 120 wide ends at 140, which moves the hints to 150.
    const int x = std::max(117, out[0].box.left() + out[0].box.width() + 10);
    AreaText select, cancel;
    select.text = GetLangString("GUI", "MOUSELSELECT", "MOUSELSELECT");
    select.at = QPoint(x, bottom - 33);
    cancel.text = GetLangString("GUI", "MOUSERCANCEL", "MOUSERCANCEL");
    cancel.at = QPoint(x, bottom - 18);
    for (AreaText* t : {&select, &cancel}) {
        t->font = font;
        t->areaLeft = x;
        t->areaRight = right;
    }
    // The first hint is laid out alone, so the second hint's position can follow the first hint's
    // fitted box.
    const QList<FittedText> hints = LayOutAreaTexts({select});
    // The second hint starts below the first where the face is taller than their spacing.
    cancel.at.setY(std::max(cancel.at.y(), hints[0].box.top() + hints[0].box.height()));
    out.append(hints);
    out.append(LayOutAreaTexts({cancel}));
    // The result holds the caption first, then the first hint, then the second hint.
    return out;
}
