/*
 * A please-wait box whose label is the localized wait text followed by zero to four dots,
 * rewritten once a second by its timer. Showing it resets the dots and starts the timer; a close
 * request stops the timer and ends the box as accepted, while Escape does nothing.
 */
#include "CDlgMessage.h"

#include "DialogUnits.h"
#include "common/core/Language.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

CDlgMessage::CDlgMessage(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(GetLangString(QStringLiteral("GUI"), QStringLiteral("FORMATSDCARD"), QStringLiteral("Format SD card")));
    m_text = new QLabel(this);
    m_text->setMinimumWidth(240);
    // As wide as its title in the title bar.
    setMinimumWidth(titlebar::Width(windowTitle()));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CDlgMessage::OnTimer);
}

QString CDlgMessage::Text() const
{
    return m_text->text();
}

void CDlgMessage::showEvent(QShowEvent* event)
{
    m_dots = 0;
    m_text->setText(GetLangString(QStringLiteral("GUI"), QStringLiteral("PLEASEWAIT"), QStringLiteral("Please wait")));
    m_timer->start();
    QDialog::showEvent(event);
}

void CDlgMessage::OnTimer()
{
    m_text->setText(GetLangString(QStringLiteral("GUI"), QStringLiteral("PLEASEWAIT"), QStringLiteral("Please wait"))
                    + QString(m_dots, QLatin1Char('.')));
    // Counts 0, 1, 2, 3, 4, then 0 again; the first tick after showing still writes no dots, so
    // one dot appears two seconds in.
    m_dots = (m_dots + 1) % 5;
}

void CDlgMessage::closeEvent(QCloseEvent* event)
{
    m_timer->stop();
    done(QDialog::Accepted);
    event->accept();
}
