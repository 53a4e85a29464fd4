#include "CDlgSelectMedia.h"

#include "RecorderCards.h"
#include "common/CPathDialog.h"
#include "common/core/Language.h"
#include "platform/CMountWatcher.h"

#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kLeastButtonWidth = 360;
}

CDlgSelectMedia::CDlgSelectMedia(const platform::IVolumeInfo& volumes, QWidget* parent, Browse browse)
    : QDialog(parent),
      m_volumes(volumes),
      m_browse(std::move(browse)),
      m_mediaGroup(new QGroupBox(GetLangString(LangKey{"GUI", "SELECTMEDIATOSET"}), this)),
      m_folderGroup(new QGroupBox(GetLangString(LangKey{"GUI", "DATAFOLDER"}), this)),
      m_folderButton(new QPushButton(GetLangString(LangKey{"GUI", "SELECTFOLDER"}), m_folderGroup))
{
    setWindowTitle(QStringLiteral("Riviruzozore"));
    auto* media = new QVBoxLayout(m_mediaGroup);
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QPushButton(m_mediaGroup);
        m_buttons[i]->setAutoDefault(false);
        m_buttons[i]->setMinimumWidth(kLeastButtonWidth);
        media->addWidget(m_buttons[i]);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { OnMediaButton(i); });
    }
    m_folderButton->setAutoDefault(false);
    auto* folder = new QVBoxLayout(m_folderGroup);
    folder->addWidget(m_folderButton);
    connect(m_folderButton, &QPushButton::clicked, this, &CDlgSelectMedia::OnSelectFolder);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_mediaGroup);
    layout->addWidget(m_folderGroup);
}

CDlgSelectMedia::~CDlgSelectMedia() = default;

void CDlgSelectMedia::SetMountWatcher(platform::CMountWatcher* watcher)
{
    if (m_watcher)
        disconnect(m_watcher, nullptr, this, nullptr);
    m_watcher = watcher;
    if (!m_watcher)
        return;
    const auto relist = [this] {
        if (isVisible())
            OnActivate();
    };
    connect(m_watcher, &platform::CMountWatcher::Mounted, this, relist);
    connect(m_watcher, &platform::CMountWatcher::Unmounted, this, relist);
}

void CDlgSelectMedia::showEvent(QShowEvent* event)
{
    if (!m_watcher) {
        m_ownWatcher = std::make_unique<platform::CMountWatcher>();
        SetMountWatcher(m_ownWatcher.get());
    }
    // Each run starts with no selection.
    m_selection.clear();
    m_selectedCard.reset();
    OnActivate();
    QDialog::showEvent(event);
}

void CDlgSelectMedia::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isVisible())
        OnActivate();
    QDialog::changeEvent(event);
}

void CDlgSelectMedia::OnActivate()
{
    for (int i = 0; i < 4; ++i) {
        m_buttons[i]->setText(QString());
        m_buttons[i]->setEnabled(false);
        m_roots[i].clear();
        m_mounts[i] = {};
    }
    const std::vector<RecorderCard> cards = FindRecorderCards(m_volumes, 4);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        m_roots[i] = cards[i].root;
        m_mounts[i] = cards[i].mount;
        m_buttons[i]->setText(cards[i].text);
        m_buttons[i]->setEnabled(true);
    }
    // The chooser cannot be made narrower than its cards' texts.
    for (QPushButton* button : m_buttons)
        button->setMinimumWidth(std::max(kLeastButtonWidth, button->sizeHint().width()));
    if (isVisible())
        resize(sizeHint().expandedTo(size())); // whole texts
}

void CDlgSelectMedia::OnMediaButton(int index)
{
    m_selection = m_roots[index];
    m_selectedCard = m_mounts[index];
    accept();
}

void CDlgSelectMedia::OnSelectFolder()
{
    const QString title = GetLangString(LangKey{"GUI", "SELECTFOLDER"});
    std::optional<QString> path;
    if (m_browse) {
        path = m_browse(title);
    } else {
        CPathDialog browser(title, 0, this, m_volumes);
        if (browser.DoModal() == 1)
            path = browser.GetPathName();
    }
    if (!path)
        return; // cancelled: the chooser stays open
    m_selectedCard.reset();
    if (!path->isEmpty())
        m_selection = path->endsWith(QLatin1Char('/')) ? *path : *path + QLatin1Char('/');
    accept();
}
