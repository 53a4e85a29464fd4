/*
 * Builds the settings chooser as a column of three buttons. A click on one records that button's
 * choice (1, 2 or 3) and accepts the dialog, and Button finds a button again by its id.
 */
#include "CDlgSetup.h"

#include "common/DialogUnits.h"
#include "common/core/Language.h"

#include <QPushButton>
#include <QVBoxLayout>

CDlgSetup::CDlgSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDlgSetup"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(GetLangString("GUI", "SETTINGS", "SETTINGS"));
    auto* layout = new QVBoxLayout(this);
    // Each button's object name is its id in decimal. With autoDefault off, no button becomes the
    // dialog's default for Enter.
    const auto button = [this, layout](LangKey key, int id, int choice) {
        auto* b = new QPushButton(GetLangString(key), this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        b->setMinimumWidth(180);
        layout->addWidget(b);
        // The choice is stored before accept(), so Choice() already holds it when exec() returns.
        connect(b, &QPushButton::clicked, this, [this, choice] {
            m_choice = choice;
            accept();
        });
        return b;
    };
    m_analyze = button({"GUI", "ANALYZESETUP"}, ID_ANALYZE, 1);
    m_judge = button({"GUI", "JUDGESETUP"}, ID_JUDGE, 2);
    m_display = button({"GUI", "DISPLAYGRAPH"}, ID_DISPLAY, 3);
    // As wide as its title in the title bar.
    setMinimumWidth(titlebar::Width(windowTitle()));
}

QPushButton* CDlgSetup::Button(int id) const
{
    // Any other id gives null.
    return id == ID_ANALYZE ? m_analyze : id == ID_JUDGE ? m_judge : id == ID_DISPLAY ? m_display : nullptr;
}
