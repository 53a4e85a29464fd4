/*
 * Builds skinned buttons, check boxes and check buttons from skin image records. Each loads the
 * record's image strip into the control, sets its id and hands it to Place, which reparents,
 * positions and shows or hides it.
 */
#include "SkinControls.h"

#include "CQVButton.h"
#include "CQVCheckBox.h"
#include "CQVCheckButton.h"
#include "roadlens/app/CSkinFile.h"

#include <QtGlobal>

namespace {

constexpr int kCheckBoxImage = 38;
constexpr int kCheckBoxId = 1399;
constexpr int kCheckBoxWidth = 30;
constexpr int kCheckBoxHeight = 20;

// Places the control; false (and the control hidden) when there is no image.
bool Place(QWidget& control, const QImage& image, bool visible, int x, int y, int width, int height,
           QWidget* parent)
{
    if (control.parentWidget() != parent)
        control.setParent(parent);
    // Each coordinate goes through quint16, so an x of -1 becomes 65535.
    control.setGeometry(quint16(x), quint16(y), quint16(width), quint16(height));
    // A control without an image is always hidden, whatever the record's visible flag says.
    control.setVisible(!image.isNull() && visible);
    return !image.isNull();
}

bool RecordVisible(const CSkinFile& skin, int imageId)
{
    const SkinControl_Info* record = skin.Find(imageId);
    // A missing record counts as hidden.
    return record && record->visible != 0;
}

} // namespace

bool CreateButton(const CSkinFile& skin, int imageId, CQVButton& button, int controlId, int x, int y, int width,
                  int height, QWidget* parent)
{
    const QImage strip = skin.LoadImage(imageId);
    button.SetBitmap(strip);
    button.SetControlId(controlId);
    return Place(button, strip, RecordVisible(skin, imageId), x, y, width, height, parent);
}

bool CreateCheckBox(const CSkinFile& skin, CQVCheckBox& box, int x, int y, QWidget* parent)
{
    const QImage strip = skin.LoadImage(kCheckBoxImage);
    box.SetBitmap(strip);
    box.SetControlId(kCheckBoxId);
    // The check box ignores any record's visible flag and shows whenever its strip loads.
    return Place(box, strip, true, x, y, kCheckBoxWidth, kCheckBoxHeight, parent);
}

bool CreateCheckButton(const CSkinFile& skin, int imageId, CQVCheckButton& button, int controlId, int x, int y,
                       int width, int height, QWidget* parent)
{
    const QImage strip = skin.LoadImage(imageId);
    button.SetBitmap(strip);
    button.SetControlId(controlId);
    return Place(button, strip, RecordVisible(skin, imageId), x, y, width, height, parent);
}
