#include "CDlgMapInfo.h"

CDlgMapInfo::CDlgMapInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDlgMapInfo"));
    setModal(false);
}
