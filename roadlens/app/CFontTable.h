#pragma once
// The shared fonts: 27 fonts made once at start and borrowed by every window. Windows name a
// font by face, pixel height and weight. The faces the windows were drawn for map here, once,
// to faces found on the desktop.

#include "common/FontFaces.h"

#include <QFont>
#include <QStringList>
#include <array>

class CFontTable {
public:
    static constexpr int kCount = 27;

    // Makes the fonts; needs a GUI application.
    void Create();
    bool IsCreated() const { return m_created; }

    // Entry 0..26 in table order; a default font outside the table.
    const QFont& At(int index) const;
    // The table's font of that face, pixel height and weight; one made alike when the table
    // holds none.
    QFont Get(FontFace face, int pixelHeight, bool bold) const;

    // Family lists the faces map to: the desktop's sans face first, Nanum Gothic for Korean.
    static QStringList Families(FontFace face);

private:
    static QFont Make(FontFace face, int pixelHeight, bool bold);

    std::array<QFont, kCount> m_fonts;
    bool m_created = false;
};
