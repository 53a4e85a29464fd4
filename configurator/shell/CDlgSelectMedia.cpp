#include "CDlgSelectMedia.h"

#include "CCardRead.h"
#include "common/CPathDialog.h"
#include "common/core/Language.h"
#include "platform/CMountWatcher.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {
constexpr int kLeastButtonWidth = 360;
// Every card is looked for, not only the first four by mount point: a card already on a button
// may sort after new ones.
constexpr int kAnyNumberOfCards = 256;

} // namespace

struct CDlgSelectMedia::Listed {
    std::vector<RecorderCard> cards;
    std::vector<UnidentifiedVolume> unidentified;
};

CDlgSelectMedia::CDlgSelectMedia(const platform::IVolumeInfo& volumes, QWidget* parent, Browse browse)
    : QDialog(parent),
      m_volumes(volumes),
      m_browse(std::move(browse)),
      m_mediaGroup(new QGroupBox(GetLangString(LangKey{"GUI", "SELECTMEDIATOSET"}), this)),
      m_notice(new QLabel(m_mediaGroup)),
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
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->hide();
    media->addWidget(m_notice);
    m_folderButton->setAutoDefault(false);
    auto* folder = new QVBoxLayout(m_folderGroup);
    folder->addWidget(m_folderButton);
    connect(m_folderButton, &QPushButton::clicked, this, &CDlgSelectMedia::OnSelectFolder);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_mediaGroup);
    layout->addWidget(m_folderGroup);
    m_readingNote.setSingleShot(true);
    m_readingNote.setInterval(CCardRead::kBoxAfterMs);
    connect(&m_readingNote, &QTimer::timeout, this, [this] {
        if (!m_reading)
            return;
        m_notice->setText(GetLangString(LangKey{"GUI", "READINGCARDS"}));
        m_notice->show();
    });
}

// A read still blocked in a card ends on its own; its cards go nowhere.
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
    // Each run starts with no selection, and its buttons in the order of the mount points.
    m_selection.clear();
    m_selectedCard.reset();
    m_selectedVolume.reset();
    m_cards = {};
    for (QPushButton* button : m_buttons) {
        button->setText(QString());
        button->setEnabled(false);
    }
    m_notice->hide();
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
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    // Read off the window thread: the labels, identities and master marks are the cards' own.
    auto listed = std::make_shared<Listed>();
    const platform::IVolumeInfo& volumes = m_volumes;
    m_reading = std::make_unique<CCardRead>(
        [listed, &volumes, hold = holdRead] {
            if (hold)
                hold();
            listed->cards = FindRecorderCards(volumes, kAnyNumberOfCards, &listed->unidentified);
        },
        [this, listed] {
            m_reading.reset();
            m_readingNote.stop();
            ShowCards(*listed);
            if (std::exchange(m_readAgain, false))
                OnActivate();
        });
    m_readingNote.start();
}

void CDlgSelectMedia::ShowCards(Listed& listed)
{
    // Nothing moves under the pointer: a click aimed at a card reaches that card or none.
    std::vector<UnidentifiedVolume>& unidentified = listed.unidentified;
    std::vector<RecorderCard>& cards = listed.cards;
    m_notice->setText(UnidentifiedVolumesNote(unidentified, GetLangString(LangKey{"Message", "SELECTMEDIABYFOLDER"})));
    m_notice->setVisible(!unidentified.empty());
    for (std::optional<RecorderCard>& shown : m_cards) {
        if (!shown)
            continue;
        // The same card: another one put in on the same folder is a new card.
        const auto same = std::find_if(cards.begin(), cards.end(),
                                       [&](const RecorderCard& card) { return card.identity == shown->identity; });
        if (same == cards.end()) {
            shown.reset();
            continue;
        }
        shown = *same; // its free space and master mark as they are now
        cards.erase(same);
    }
    for (RecorderCard& card : cards) {
        int last = -1;
        for (int i = 0; i < 4; ++i) {
            if (m_cards[i])
                last = i;
        }
        int free = -1;
        for (int i = last + 1; i < 4 && free < 0; ++i)
            free = i;
        for (int i = 0; i < 4 && free < 0; ++i) {
            if (!m_cards[i])
                free = i;
        }
        if (free < 0)
            break;
        m_cards[free] = std::move(card);
    }
    for (int i = 0; i < 4; ++i) {
        m_buttons[i]->setText(m_cards[i] ? m_cards[i]->text : QString());
        m_buttons[i]->setEnabled(m_cards[i].has_value());
    }
    // The chooser cannot be made narrower than its cards' texts.
    for (QPushButton* button : m_buttons)
        button->setMinimumWidth(std::max(kLeastButtonWidth, button->sizeHint().width()));
    if (isVisible())
        resize(sizeHint().expandedTo(size())); // whole texts
}

void CDlgSelectMedia::OnMediaButton(int index)
{
    if (!m_cards[index])
        return;
    m_selection = m_cards[index]->root;
    m_selectedCard = m_cards[index]->mount;
    m_selectedVolume = m_cards[index]->identity;
    accept();
}

void CDlgSelectMedia::OnSelectFolder()
{
    const QString title = GetLangString(LangKey{"GUI", "SELECTFOLDER"});
    std::optional<QString> path;
    std::optional<platform::VolumeIdentity> picked;
    if (m_browse) {
        path = m_browse(title);
    } else {
        CPathDialog browser(title, 0, this, m_volumes);
        if (browser.DoModal() == 1) {
            path = browser.GetPathName();
            picked = browser.PickedVolume();
        }
    }
    if (!path)
        return; // cancelled: the chooser stays open
    m_selectedCard.reset();
    m_selectedVolume.reset();
    if (!path->isEmpty()) {
        m_selection = path->endsWith(QLatin1Char('/')) ? *path : *path + QLatin1Char('/');
        // The card (or disk) under the folder when it was picked: a save writes there only while
        // it still is. A card that went while the browser showed the folder left it on the disk.
        m_selectedVolume = picked ? picked : platform::VolumeIdentityOfPath(m_volumes, m_selection);
    }
    accept();
}
