/*
 * Fills the eject buttons from FindRecorderCards on the window thread, on the first activation of
 * each DoModal run. DoModal clears the flag and the result, so each run reads the cards afresh. A
 * press stores that card's mount point and accepts; buttons beyond the cards found stay empty and
 * disabled.
 */
#include "CDlgDisconnect.h"

#include "CKeyFilter.h"
#include "common/DialogUnits.h"
#include "common/core/Language.h"

#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

CDlgDisconnect::CDlgDisconnect(const platform::IVolumeInfo& volumes, QWidget* parent)
    : QDialog(parent), m_volumes(volumes)
{
    setObjectName(QStringLiteral("CDlgDisconnect"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(kMinWidth, 148);

    m_group = new QGroupBox(this);
    auto* buttons = new QVBoxLayout(m_group);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i] = new QPushButton(m_group);
        // With no default button, Enter cannot press a card's button.
        m_buttons[i]->setAutoDefault(false);
        m_buttons[i]->setEnabled(false);
        buttons->addWidget(m_buttons[i]);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { OnChooseDrive(int(i)); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);

    (new CKeyFilter({Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backtab}, this))
        ->Install(this);
}

void CDlgDisconnect::SetTitle()
{
    const QString title = GetLangString("ToolTip", "REMOVEDRIVE", "REMOVEDRIVE");
    setWindowTitle(title);
    // Wide enough for the title bar to show the title whole.
    setMinimumWidth(titlebar::Widen(kMinWidth, title, screen() ? screen()->availableGeometry().width() : 0));
}

int CDlgDisconnect::DoModal()
{
    SetTitle();
    // Cleared so the next activation reads the cards again, and a card put in or taken out between
    // runs is seen.
    m_initialised = false;
    m_result.clear();
    return exec();
}

bool CDlgDisconnect::event(QEvent* event)
{
    // The base class handles the event first; only then are the buttons filled and the title set.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        OnActivate();
    return handled;
}

void CDlgDisconnect::OnActivate()
{
    if (!m_initialised) {
        m_initialised = true;
        for (QPushButton* button : m_buttons) {
            button->setText(QString());
            button->setEnabled(false);
        }
        m_result.clear();
        // Every root is emptied first, so a button left from a run that found more cards cannot
        // return a stale mount point.
        m_driveRoots.fill(QString());
        const std::vector<RecorderCard> cards = FindRecorderCards(m_volumes);
        // No more cards are shown than there are buttons; further cards get no button.
        for (size_t n = 0; n < cards.size() && n < m_buttons.size(); ++n) {
            m_driveRoots[n] = cards[n].mountPoint;
            m_buttons[n]->setText(CardEntryText(cards[n], false));
            m_buttons[n]->setEnabled(true);
        }
        // Long mount points widen the window rather than being cut.
        adjustSize();
    }
    SetTitle();
}

void CDlgDisconnect::OnChooseDrive(int index)
{
    // Out-of-range indexes and buttons with no card are ignored, and the dialog stays open.
    if (index < 0 || index >= int(m_driveRoots.size()) || m_driveRoots[size_t(index)].isEmpty())
        return;
    m_result = m_driveRoots[size_t(index)];
    accept();
}
