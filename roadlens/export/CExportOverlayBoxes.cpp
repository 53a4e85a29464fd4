/*
 * Builds one check box per kBoxes entry. m_boxes[i] pairs with kBoxes[i], and SetMask, Mask and
 * Box all depend on that pairing, so the table's order sets both the layout and the lookups.
 */
#include "CExportOverlayBoxes.h"

#include "common/core/Language.h"

#include <QCheckBox>
#include <QGridLayout>

namespace {

struct OverlayBox {
    std::uint32_t bit;
    LangKey text; // section null: the fixed text in `key`
};

// In the order of the dialogs' rows.
constexpr OverlayBox kBoxes[CExportOverlayBoxes::kCount] = {
    {0x1, LangKey{"GUI", "VEHICLEID"}},   {0x2, LangKey{"GUI", "DRIVERID"}},    {0x4, LangKey{"GUI", "DATE/TIME"}},
    {0x8, LangKey{"GUI", "LAT/LON"}},     {0x10, LangKey{"GUI", "GPSSPEED"}},   {0x20, LangKey{"GUI", "HEADING"}},
    {0x40, LangKey{"GUI", "GSENSOR"}},    {0x80, LangKey{"GUI", "PULSESPEED"}}, {0x100, LangKey{"GUI", "SIGNAL"}},
    {0x800, LangKey{"GUI", "ALARM"}},     {0x1000, LangKey{nullptr, "RPM"}},    {0x200, LangKey{"GUI", "APPLYMOSAIC"}},
    {0x400, LangKey{"GUI", "APPLYMOSAICB"}},
};

} // namespace

CExportOverlayBoxes::CExportOverlayBoxes(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kCount; ++i) {
        const OverlayBox& item = kBoxes[i];
        // A null section means the key itself is shown as fixed text, as with RPM.
        const QString text = item.text.section ? GetLangString(item.text) : QString::fromLatin1(item.text.key);
        auto* box = new QCheckBox(text, this);
        // The name is the bit as four hex digits: for example, 0x200 gives overlay0200.
        box->setObjectName(QStringLiteral("overlay%1").arg(item.bit, 4, 16, QLatin1Char('0')));
        // The two privacy masks get a row of their own.
        const int row = i < 11 ? i / 3 : 4;
        const int column = i < 11 ? i % 3 : i - 11;
        grid->addWidget(box, row, column);
        m_boxes[size_t(i)] = box;
    }
}

void CExportOverlayBoxes::SetMask(std::uint32_t mask)
{
    for (int i = 0; i < kCount; ++i)
        m_boxes[size_t(i)]->setChecked(mask & kBoxes[i].bit);
}

std::uint32_t CExportOverlayBoxes::Mask() const
{
    std::uint32_t mask = 0;
    for (int i = 0; i < kCount; ++i)
        if (m_boxes[size_t(i)]->isChecked())
            mask |= kBoxes[i].bit;
    return mask;
}

QCheckBox* CExportOverlayBoxes::Box(std::uint32_t bit) const
{
    // Only a single bit listed in kBoxes finds a box; a combination of bits gives null.
    for (int i = 0; i < kCount; ++i)
        if (kBoxes[i].bit == bit)
            return m_boxes[size_t(i)];
    return nullptr;
}
