#include "CPathDialogSub.h"

#include "CPathDialog.h"
#include "DialogUnits.h"
#include "PathSelection.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

CPathDialogSub::CPathDialogSub(CPathDialog& owner, QWidget* parent)
    : QDialog(parent), m_owner(owner), m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(owner.Title());
    m_title.setText(owner.Title());
    m_title.setWordWrap(true);

    m_model.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
    m_model.setReadOnly(true);
    m_model.setRootPath(QStringLiteral("/"));
    m_tree.setModel(&m_model);
    for (int column = 1; column < m_model.columnCount(); ++column)
        m_tree.hideColumn(column);
    m_tree.setHeaderHidden(true);
    m_tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree.setSelectionMode(QAbstractItemView::SingleSelection);
    // Open where the user's own folders are, without choosing anything.
    m_tree.scrollTo(m_model.index(QDir::homePath()));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&m_title);
    layout->addWidget(&m_edit);
    layout->addWidget(&m_tree, 1);
    layout->addWidget(m_buttons);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 0;
    // At its smallest too the title bar shows the whole title.
    setMinimumWidth(titlebar::Widen(minimumSizeHint().width(), windowTitle(), screenWidth));
    resize(titlebar::Widen(440, windowTitle(), screenWidth), 480);

    OkButton()->setEnabled(false);
    connect(m_tree.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnSelChanged(current); });
    connect(&m_edit, &QLineEdit::textChanged, this, &CPathDialogSub::OnEditChange);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CPathDialogSub::OnOk);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const QModelIndex initial = owner.InitialPath().isEmpty() ? QModelIndex() : m_model.index(owner.InitialPath());
    if (initial.isValid()) {
        m_tree.setCurrentIndex(initial);
        m_tree.scrollTo(initial);
    }
}

QPushButton* CPathDialogSub::OkButton() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

void CPathDialogSub::OnSelChanged(const QModelIndex& current)
{
    // What OK confirmed stays: input that reaches the window after it (a click queued on a busy
    // machine, meant for the window below) changes nothing.
    if (m_owner.m_ok)
        return;
    const QString path = current.isValid() ? m_model.filePath(current) : QString();
    // The edit box follows the tree; its change notice updates the path and OK.
    m_edit.setText(m_owner.Accepts(path) ? path : QString());
    OnEditChange(m_edit.text());
}

void CPathDialogSub::OnEditChange(const QString& text)
{
    if (m_owner.m_ok)
        return;
    m_owner.m_path = text;
    const bool accepted = m_owner.Accepts(text);
    OkButton()->setEnabled(accepted);
    if (!accepted) {
        m_owner.m_pickedVolume.reset();
        return;
    }
    // The file system is read only when the path moved onto another mount: not at each key.
    const std::optional<platform::MountInfo> mount = m_owner.m_volumes.MountOf(QDir::cleanPath(ResolveShortcut(text)));
    std::optional<platform::VolumeIdentity>& picked = m_owner.m_pickedVolume;
    if (!mount) {
        picked.reset();
        m_identityJob.reset();
    } else if (!picked || picked->device != mount->device || picked->mountPoint != QDir::cleanPath(mount->mountPoint)) {
        picked = platform::VolumeIdentity{QDir::cleanPath(mount->mountPoint), mount->device, std::nullopt};
        ReadIdentity(*mount);
    }
}

void CPathDialogSub::ReadIdentity(const platform::MountInfo& mount)
{
    const int read = ++m_identityRead;
    m_identity = std::make_shared<std::optional<QString>>();
    // A read blocked in a slow card may end after the browser and its caller's volumes: the job
    // owns all it touches.
    m_identityJob = std::make_unique<sdcard::CCardWalk>(
        sdcard::CCardWalk::Kind::Reading,
        [read = m_owner.m_volumes.FileSystemIdRead(), device = mount.device,
         identity = m_identity](const std::function<bool(qint64)>&) { *identity = read(device); });
    m_identityJob->WhenDone([this, read] { QMetaObject::invokeMethod(this, [this, read] { OnIdentityRead(read); }, Qt::QueuedConnection); });
}

void CPathDialogSub::OnIdentityRead(int read)
{
    if (read != m_identityRead || !m_identityJob)
        return;
    m_identityJob.reset();
    if (m_owner.m_pickedVolume)
        m_owner.m_pickedVolume->fileSystemId = *m_identity;
    if (m_acceptOnIdentity)
        accept();
}

void CPathDialogSub::OnOk()
{
    if (m_owner.m_ok)
        return;
    const QString path = QDir::cleanPath(ResolveShortcut(m_edit.text()));
    // The volume may have gone since the path was shown.
    if (!m_owner.Accepts(path)) {
        OkButton()->setEnabled(false);
        return;
    }
    m_owner.m_path = path;
    m_owner.m_ok = true;
    // The volume's identity is still being read: OK confirms once it has come.
    if (m_identityJob) {
        m_acceptOnIdentity = true;
        OkButton()->setEnabled(false);
        return;
    }
    accept();
}
