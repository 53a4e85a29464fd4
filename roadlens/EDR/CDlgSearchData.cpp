/*
 * Builds a fixed-size dialog laid out in dialog units. OnSearch accepts only when a name is
 * entered and the current working directory holds at least one .drv file. Otherwise it reports
 * through the overridable ShowMessage and the dialog stays open. closeEvent only records that a
 * close happened.
 */
#include "CDlgSearchData.h"

#include "common/DialogUnits.h"
#include "common/core/Language.h"
#include "common/MessageBoxTitle.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

CDlgSearchData::CDlgSearchData(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDlgSearchData"));
    const DialogUnits du;
    const QString title = GetLangString("GUI", "SEARCHDAILY", "SEARCHDAILY");
    // As wide as its title in the title bar; the controls keep their places.
    setFixedSize(titlebar::Widen(du.X(138), title), du.Y(66));
    m_dateLabel = new QLabel(this);
    m_nameLabel = new QLabel(this);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setCalendarPopup(true);
    m_name = new QComboBox(this);
    m_name->setEditable(true);
    m_search = new QPushButton(this);
    m_dateLabel->setGeometry(du.Rect(7, 9, 40, 8));
    m_date->setGeometry(du.Rect(50, 7, 80, 12));
    m_nameLabel->setGeometry(du.Rect(7, 26, 40, 8));
    m_name->setGeometry(du.Rect(50, 24, 80, 60));
    m_search->setGeometry(du.Rect(81, 45, 50, 14));
    m_name->setFixedHeight(m_date->height());

    setWindowTitle(title);
    m_dateLabel->setText(GetLangString("GUI", "DATE", "DATE"));
    m_nameLabel->setText(GetLangString("GUI", "DRIVERID", "DRIVERID"));
    m_search->setText(GetLangString("GUI", "DATASEARCH", "DATASEARCH"));
    m_name->setCurrentIndex(0);
    connect(m_search, &QPushButton::clicked, this, &CDlgSearchData::OnSearch);
}

void CDlgSearchData::OnSearch()
{
    [[maybe_unused]] const QDate date = m_date->date();
    // Any text counts, spaces included; the folder is not scanned without it.
    if (m_name->currentText().isEmpty()) {
        ShowMessage(GetLangString("Message", "NOID", "NOID"));
        return;
    }
    // This lists files only and does not look into subfolders.
    const QStringList logs = QDir::current().entryList({QStringLiteral("*.drv")}, QDir::Files);
    if (!logs.isEmpty()) {
        accept();
        return;
    }
    ShowMessage(GetLangString("Message", "CANTFINDANYDATA", "CANTFINDANYDATA"));
}

void CDlgSearchData::ShowMessage(const QString& text)
{
    ShowMessageBox(this, QString(), text);
}

void CDlgSearchData::closeEvent(QCloseEvent* event)
{
    // accept and reject hide the dialog without a close event, so only a close request such as the
    // close box sets this flag.
    m_closed = true;
    QDialog::closeEvent(event);
}
