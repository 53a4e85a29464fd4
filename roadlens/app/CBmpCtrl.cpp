/*
 * Clear puts the skin image holder back to empty: a null picture and every number zero.
 */
#include "CBmpCtrl.h"

void CBmpCtrl::Clear()
{
    bitmap = QImage();
    width = 0;
    height = 0;
    rect = Rect();
    extra = 0;
}
