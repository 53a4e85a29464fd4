#include "CDlgManual.h"

CDlgManual::CDlgManual(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDlgManual"));
    setModal(false);
}
