#include "MessageBoxTitle.h"

#include "DialogUnits.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

void WidenToTitle(QMessageBox& box)
{
    // A spacer across the box's grid: the box lays out its text and buttons as before.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titlebar::Width(box.windowTitle()), 0), grid->rowCount(), 0, 1, grid->columnCount());
}
