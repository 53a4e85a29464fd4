/*
 * Holds the nine channel panes, maps display positions to them, and sizes only the selected pane
 * to the whole panel while the other panes keep the rectangles they already have. Whenever the
 * single pane is laid out or a recording starts, the panel takes a snapshot under m_shownLock of
 * the shown pane, its rectangle and the panel size. The recording thread reads only that snapshot,
 * through ComposeShown. Stills grab the widget once the visible panes have finished their passes.
 * Stills and recordings both fall back to a folder under the documents root when the configured
 * folder cannot be used.
 */
#include "CPanelPane.h"

#include "roadlens/app/CInfoSetting.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "common/core/UniqueOutputPath.h"
#include "PanePositions.h"
#include "roadlens/app/SaveFolder.h"

#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>

CPanelPane::CPanelPane(QWidget* parent, CInfoSetting* settings)
    : QWidget(parent), m_settings(settings ? settings : CInfoSetting::Current())
{
    setObjectName(QStringLiteral("PanelPane"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_layoutType = m_savedLayoutType = m_settings ? m_settings->viewMode : 0;
    const std::array<int, 9> order = PanePositions(m_settings ? m_settings->paneOrder : std::array<int, 9>{0, 1, 2, 3, 4, 5, 6, 7, 8});
    for (int i = 0; i < kPaneCount; ++i) {
        m_panes.push_back(std::make_unique<CPaneVideo>(i, this, m_settings));
        // Channel i's pane goes to position order[i]. With no settings the identity order puts
        // channel i at position i. Each pane starts with an empty rectangle until the single-pane
        // layout sizes the selected one.
        m_positions[size_t(order[size_t(i)])] = m_panes.back().get();
        m_panes.back()->setGeometry(0, 0, 0, 0);
    }
    // Gives every pane the panel's ratio functions before any layout, so the redraw that SetLayout
    // requests already reads m_ratioMode.
    SetPaneHost({});
    SetLayout(0, m_layoutType);
}

CPanelPane::~CPanelPane()
{
    // The recorder's grabber calls ComposeShown on this object from the recording thread. Joining
    // it here, in the body, ends that thread before any member, the panes included, is destroyed.
    m_recorder.Stop();
}

void CPanelPane::SetPaneHost(CPaneVideo::Host host)
{
    m_host = std::move(host);
    // Each pane gets a copy whose ratioMode and displayRatio always lead back to this panel,
    // whatever the caller put in those members.
    CPaneVideo::Host h = m_host;
    h.ratioMode = [this] { return m_ratioMode; };
    h.displayRatio = [this](int mode) { OnDisplayRatio(mode); };
    for (auto& pane : m_panes)
        pane->SetHost(h);
}

CPaneVideo* CPanelPane::Pane(int channel) const
{
    return channel >= 0 && channel < int(m_panes.size()) ? m_panes[size_t(channel)].get() : nullptr;
}

CPaneVideo* CPanelPane::PaneAtPosition(int position) const
{
    return position >= 0 && position < kPaneCount ? m_positions[size_t(position)] : nullptr;
}

bool CPanelPane::SwapPositions(int a, int b)
{
    if (a < 0 || a >= kPaneCount || b < 0 || b >= kPaneCount)
        return false;
    std::swap(m_positions[size_t(a)], m_positions[size_t(b)]);
    return true;
}

int CPanelPane::SetLayout(int selected, int type)
{
    m_selected = selected;
    m_layoutType = type;
    // Types above 8 change no visibility, though m_selected and m_layoutType already hold the new
    // values.
    if (type > 8)
        return 1;
    int n = 1;
    if (type > 0) {
        // Panes shown per type. For example, type 3 shows 4 panes, so positions 0 to 3 become
        // visible and 4 to 8 are hidden. Type 0 shows only the selected position.
        static constexpr int kPanes[9] = {1, 2, 3, 4, 5, 5, 6, 8, 9};
        n = kPanes[type];
        if (int(m_panes.size()) < n)
            return 0;
    }
    for (int pos = 0; pos < kPaneCount; ++pos) {
        CPaneVideo* pane = m_positions[size_t(pos)];
        const bool shown = type == 0 ? pos == selected : pos < n;
        pane->setVisible(shown);
    }
    // Sets m_layoutType back to 0 and sizes only the selected pane, so LayoutType() reads 0 after
    // every call that gets this far.
    ShowSinglePane();
    return 1;
}

void CPanelPane::ShowSinglePane()
{
    m_layoutType = 0;
    // Only the selected pane fills the panel; the others keep their empty rectangle.
    if (CPaneVideo* pane = PaneAtPosition(m_selected)) {
        pane->setGeometry(rect());
        pane->show();
        pane->RequestRedraw();
    }
    NoteShownPane();
    update();
}

void CPanelPane::NoteShownPane()
{
    std::lock_guard lock(m_shownLock);
    const CPaneVideo* pane = PaneAtPosition(m_selected);
    // A hidden selected pane leaves m_shownPane null, so ComposeShown gives plain black.
    // m_shownSize still follows the panel, so that black image has the panel's size.
    m_shownPane = pane && !pane->isHidden() ? pane : nullptr;
    m_shownRect = pane ? pane->geometry() : QRect();
    m_shownSize = size();
}

QImage CPanelPane::ComposeShown() const
{
    std::lock_guard lock(m_shownLock);
    // If the panel is resized after a recording starts, this size differs from the one the
    // recorder started with, and the recorder writes no picture for those passes.
    QImage image(m_shownSize, QImage::Format_RGB32);
    image.fill(Qt::black);
    if (m_shownPane && !m_shownRect.isEmpty()) {
        const QImage surface = m_shownPane->RenderedSurface();
        if (!surface.isNull())
            QPainter(&image).drawImage(m_shownRect, surface);
    }
    return image;
}

void CPanelPane::OnSourceMode()
{
    for (auto& pane : m_panes)
        pane->Reset();
}

void CPanelPane::OnDisplayRatio(int mode)
{
    // Panes read this value through the ratioMode function that SetPaneHost gave them, so each
    // pane is redrawn to apply it.
    m_ratioMode = mode;
    for (auto& pane : m_panes) {
        pane->RequestRedraw();
        pane->update();
    }
}

QString CPanelPane::OutputFolder(const QString& configured, const QString& fallbackName) const
{
    // A missing folder is created; one that cannot take files gives way to the documents folder.
    if (!configured.isEmpty() && QDir().mkpath(configured) && !IsUnusableSaveFolder(configured, false))
        return configured;
    if (m_settings)
        m_settings->CreateOutputFolders();
    const QString documents = m_settings && !m_settings->outputRoot.isEmpty()
        ? m_settings->outputRoot
        : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // For example, with no configured folder and no output root, stills go to the JPG folder in
    // the documents location.
    const QString folder = QDir(documents).filePath(fallbackName);
    QDir().mkpath(folder);
    return folder;
}

QString CPanelPane::StillFolder() const
{
    return OutputFolder(m_settings ? m_settings->saveJpgFolder : QString(), QStringLiteral("JPG"));
}

QImage CPanelPane::GrabPanel()
{
    for (auto& pane : m_panes)
        if (pane->isVisible())
            pane->WaitRendered(500);
    return grab().toImage();
}

QString CPanelPane::SaveStill(QString* error)
{
    const QString folder = StillFolder();
    const QImage image = GrabPanel();
    const QString name = UniqueOutputPath(folder, QDateTime::currentDateTime(), QStringLiteral("_Cap"),
                                          QStringLiteral(".jpg"));
    // A null grab and an encoder failure both give the localized message, with the encoder's own
    // error for the file name.
    if (image.isNull() || !m_jpeg.SaveToFile(image, name)) {
        if (error)
            *error = WithDetail(GetLangString("Message", "JPGSAVEFAIL", "JPGSAVEFAIL"), FailureLine(name, m_jpeg.SaveError()));
        return {};
    }
    return name;
}

QString CPanelPane::RecordingFolder() const
{
    return OutputFolder(m_settings ? m_settings->saveAviFolder : QString(), QStringLiteral("AVI"));
}

bool CPanelPane::OnCapture(int what, int start, QString* error)
{
    if (IsRecording()) {
        StopRecording();
        return true;
    }
    if (what == 0)
        return !SaveStill(error).isEmpty();
    // A non-zero what with start 0 does nothing and counts as success.
    return start == 0 || StartRecording(error);
}

bool CPanelPane::StartRecording(QString* error)
{
    // Refreshes the snapshot before the first grab, since the recorder reads nothing else of the
    // layout.
    NoteShownPane();
    QPointer<CPanelPane> self(this);
    // The QPointer lets the queued call skip the host when the panel is already gone.
    auto failed = [self](const QString& why) {
        // Told on the recording thread; the user hears of it on the interface thread.
        QMetaObject::invokeMethod(self, [self, why] {
            if (self && self->m_host.showMessage)
                self->m_host.showMessage(why);
            if (self && self->m_host.recordingFailed)
                self->m_host.recordingFailed();
        }, Qt::QueuedConnection);
    };
    return m_recorder.Start(RecordingFolder(), size(), [this] { return ComposeShown(); }, failed, error);
}

void CPanelPane::StopRecording()
{
    m_recorder.Stop();
}

QImage CPanelPane::Picture(int camera) const
{
    const CPaneVideo* pane = Pane(camera);
    // A camera outside 0..8 gives a null image.
    return pane ? pane->Picture() : QImage();
}

bool CPanelPane::IsMirrored(int camera) const
{
    const CPaneVideo* pane = Pane(camera);
    return pane && pane->IsMirrored();
}

void CPanelPane::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ShowSinglePane();
}

void CPanelPane::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}
