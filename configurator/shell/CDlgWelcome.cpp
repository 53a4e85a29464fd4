/*
 * Holds the welcome pane, built from the picture in the program folder; a missing file gives a
 * null image, which the pane paints as a plain dark area.
 */
#include "CDlgWelcome.h"

#include "CWndWelcomePane.h"

#include <QDir>
#include <QImage>

CDlgWelcome::CDlgWelcome(int vendor, const QString& programFolder, QWidget* parent)
    : QWidget(parent), m_pane(new CWndWelcomePane(vendor, QImage(BitmapPath(programFolder)), this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(400, 250);
}

QString CDlgWelcome::BitmapPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("configurator_res/welcome.png"));
}
