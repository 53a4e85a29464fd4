#pragma once
// The thirteen overlay and mask check boxes that the video and the still export share. Each
// box stands for one bit of the export overlay mask.

#include <QWidget>
#include <array>
#include <cstdint>

class QCheckBox;

class CExportOverlayBoxes : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCount = 13;

    explicit CExportOverlayBoxes(QWidget* parent = nullptr);

    // Checks each box whose bit is set.
    void SetMask(std::uint32_t mask);
    // The bits of the checked boxes.
    std::uint32_t Mask() const;
    // The box of a bit; null for a bit that has none.
    QCheckBox* Box(std::uint32_t bit) const;

private:
    std::array<QCheckBox*, kCount> m_boxes{};
};
