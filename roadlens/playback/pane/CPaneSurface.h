#pragma once
// CPaneSurface holds the surfaces a video pane's render thread draws into and puts a kept
// picture on them. A picture is converted once, straight to the place and size it is shown (the
// codec module's shown scaler writing into the surface's own rows, which keep room after them
// for its runs, black around it); a picture that cannot go that way (a zoom reaching past the
// surface, a deinterlaced size) is converted whole and scaled by the painter as before. Privacy
// masks cover their cells on the drawn picture afterwards, so a masked picture is scaled as the
// unmasked one. Two surfaces take turns, so a pass never writes into the one the window may
// still be painting; one still held elsewhere is replaced, never written. Render thread only.

#include "roadlens/codec/IPictureConverter.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>
#include <vector>

class CPaneSurface {
public:
    // Covers the privacy masks' cells of a picture drawn scaled into `dest` of `surface`; `bgr` is
    // that picture whole, 24-bit (rows 3 x width bytes), as shown (mirrored when it is).
    using MaskPicture = std::function<void(QImage& surface, const QRect& dest, const std::uint8_t* bgr, int width,
                                           int height)>;

    // The surface of the next pass, of `size`; its contents are left to the pass.
    QImage& Next(const QSize& size);
    // Fills the pass's surface black and draws the picture (of `size`) scaled into `dest`
    // (smooth: a bilinear filter); `mask`, when set, then covers its cells. False when the
    // picture was not drawn or its cells could not be covered (the surface is then black).
    bool DrawPicture(IPictureConverter& converter, const CCodecH264::DecodedPicture& picture, const QSize& size,
                     const CCodecH264::Conversion& conversion, const QRect& dest, bool smooth,
                     const MaskPicture& mask);

private:
    // Black everywhere in the pass's surface but `inside`.
    void FillAround(const QRect& inside);
    bool DrawWhole(IPictureConverter& converter, const CCodecH264::DecodedPicture& picture, const QSize& size,
                   const CCodecH264::Conversion& conversion, const QRect& dest, bool smooth);

    QImage m_surfaces[2];
    int m_current = 0;
    // The whole picture for the painter, 32-bit (24-bit where it cannot be), and 24-bit for the
    // masks' colours.
    QImage m_whole;
    std::vector<std::uint8_t> m_masked;
};
