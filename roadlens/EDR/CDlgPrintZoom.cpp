#include "CDlgPrintZoom.h"

CDlgPrintZoom::CDlgPrintZoom(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDlgPrintZoom"));
    setModal(false);
}
