/*
 * Builds the network-service page's lists, keeps the image-count label in step with the timing
 * boxes, and runs the ranged-field checks that empty a failing field.
 */
#include "CNetServicePageModel.h"

#include "common/core/Language.h"

namespace {

QString InvalidValue()
{
    return GetLangString(LangKey{"Message", "INVALIDVALUE"});
}

} // namespace

CNetServicePageModel::CNetServicePageModel()
{
    for (int i = 0; i <= 3; ++i) {
        spareList.Add(QString::number(i), i);
        retryCount.Add(QString::number(i), i);
    }
    for (int i = 1; i <= 2; ++i)
        driveInterval.Add(QString::number(i), i);
    for (int i = 1; i <= 10; ++i)
        healthInterval.Add(QString::number(i), i);
    // Until the first box click the label shows only the bare caption, without a count.
    imageCount.text = GetLangString(LangKey{"GUI", "IMAGECOUNT"});
}

int CNetServicePageModel::ImageCount() const
{
    int count = 0;
    for (const ConfigCheck& box : imageBoxes)
        count += box.checked ? 1 : 0;
    return count;
}

void CNetServicePageModel::OnImageBoxClicked()
{
    // For example, three checked boxes give "<caption> : 3".
    imageCount.text = QStringLiteral("%1 : %2").arg(GetLangString(LangKey{"GUI", "IMAGECOUNT"})).arg(ImageCount());
}

// Static: touches only the given field, so it serves the port, interval and health-retry fields
// alike.
QString CNetServicePageModel::OnRangedFieldChanged(ConfigField& field, NetServiceRange range)
{
    if (PassesWhileTyping(field.text, range))
        return {};
    field.text.clear();
    return InvalidValue();
}

QString CNetServicePageModel::OnRangedFieldKillFocus(ConfigField& field, NetServiceRange range, bool closing)
{
    if (closing || PassesOnFocusLoss(field.text, range))
        return {};
    field.text.clear();
    return InvalidValue();
}
