#include "CDlgPrintDaily.h"

CDlgPrintDaily::CDlgPrintDaily(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDlgPrintDaily"));
    setModal(false);
}
