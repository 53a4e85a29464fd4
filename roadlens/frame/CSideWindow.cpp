/*
 * Builds a modeless dialog with its object name, translated title, no help button and a 512 by 300
 * starting size.
 */
#include "CSideWindow.h"

CSideWindow::CSideWindow(const QString& name, const LangKey& title, QWidget* owner) : QDialog(owner)
{
    setObjectName(name);
    setWindowTitle(GetLangString(title));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    resize(512, 300);
}
