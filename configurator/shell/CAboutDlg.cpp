/*
 * Builds the about box: an icon beside a column with a name line and version lines, over an OK
 * button that accepts the dialog. Each version line has the form "caption : value".
 */
#include "CAboutDlg.h"

#include "Edition.h"
#include "common/core/Language.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(int vendor, QWidget* parent)
    : QDialog(parent),
      m_configVersion(new QLabel(this)),
      m_firmware(new QLabel(this)),
      m_pcVersion(new QLabel(this)),
      m_pcVersionGrey(new QLabel(this))
{
    setWindowTitle(GetLangString(LangKey{"GUI", "CONFIGABOUT"}));
    const QString colon = QStringLiteral("%1 : %2");
    // The vendor picks which version texts the configuration line and the firmware line show.
    m_configVersion->setText(colon.arg(GetLangString(LangKey{"GUI", "CONFIGVERSION"}), CombinedVersionText(vendor)));
    m_firmware->setText(colon.arg(GetLangString(LangKey{"GUI", "SURPORTFWVERSION"}), ::FirmwareVersion(vendor)));
    m_pcVersion->setText(colon.arg(GetLangString(LangKey{"GUI", "PCVERSION"}), ::PcVersion()));
    // A second copy of the PC version line, disabled, so the same text also appears in the style's
    // greyed look.
    m_pcVersionGrey->setText(m_pcVersion->text());
    m_pcVersionGrey->setEnabled(false);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    auto* name = new QLabel(QStringLiteral("Riviruzozore"), this);
    auto* ok = new QPushButton(GetLangString(LangKey{"GUI", "OK"}), this);
    // As the default button, OK also takes Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    for (QLabel* label : {name, m_configVersion, m_firmware, m_pcVersion, m_pcVersionGrey})
        texts->addWidget(label);
    auto* top = new QHBoxLayout;
    // The icon stays at the top of its row, and the text column takes all the width left over
    // (stretch 1).
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ok, 0, Qt::AlignRight);
}
