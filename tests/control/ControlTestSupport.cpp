/*
 * Implements the helpers shared by the control tests: a registry that the registration macro fills
 * during static initialisation and main later walks, strips of solid frames, mouse and hover
 * events, the delivery of posted events, checks on rendered pictures, and a language file kept
 * active for the life of one object. Each event helper sends its event synchronously with
 * QCoreApplication::sendEvent, so the widget's handler has run before the helper returns. Anything
 * a handler posts waits until DeliverPosted.
 */
#include "ControlTestSupport.h"

#include "common/core/Language.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace controltest {

std::vector<TestFactory>& Registry()
{
    // Built on first use, so a registration running in another file's static initialiser finds the
    // vector ready, whatever order those files are initialised in.
    static std::vector<TestFactory> factories;
    return factories;
}

QImage SolidStrip(const std::vector<QColor>& frames, int frameWidth, int height, int extra)
{
    // For example, three frames 10 wide with extra = 4 give a strip 34 wide; columns 30 to 33 keep
    // the yellow of the fill below.
    QImage strip(int(frames.size()) * frameWidth + extra, height, QImage::Format_RGB32);
    strip.fill(Qt::yellow);
    for (size_t i = 0; i < frames.size(); ++i)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < frameWidth; ++x)
                strip.setPixelColor(int(i) * frameWidth + x, y, frames[i]);
    return strip;
}

namespace {

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The local position is mapped to global coordinates, so a handler that reads either position
    // sees the same point.
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

void Press(QWidget* w, QPoint at, Qt::MouseButton button)
{
    SendMouse(w, QEvent::MouseButtonPress, at, button, button);
}

void Release(QWidget* w, QPoint at, Qt::MouseButton button)
{
    // A release reports no buttons still held, which is the state once the only pressed button
    // comes up.
    SendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

void Drag(QWidget* w, QPoint at)
{
    SendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

void Hover(QWidget* w, QPoint at)
{
    SendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}

void Enter(QWidget* w)
{
    const QPointF at(1, 1);
    QEnterEvent event(at, at, w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &event);
}

void Leave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

void DeliverPosted()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

QImage Render(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect InkBox(const QImage& image, QColor ground, const QRect& within)
{
    // A null `within` means the whole picture; otherwise the area is clipped to the picture. If no
    // pixel differs, the union stays a null QRect.
    const QRect area = within.isNull() ? image.rect() : within & image.rect();
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != ground.rgb())
                box |= QRect(x, y, 1, 1);
    return box;
}

bool HasColour(const QImage& image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour.rgb())
                return true;
    return false;
}

QString SaveArtifact(const QImage& image, const QString& name)
{
    const QString path = QDir(testenv::ArtifactsFolder()).filePath(name);
    image.save(path);
    return path;
}

ScopedLanguage::ScopedLanguage(const QString& contents)
{
    // Static, so one scratch folder serves the whole run; the counter names each object's file
    // lang1.ini, lang2.ini and so on, and no earlier file is overwritten. If the file cannot be
    // opened, the path is made active anyway.
    static QTemporaryDir dir;
    static int count = 0;
    m_folder = dir.path();
    const QString path = dir.filePath(QStringLiteral("lang%1.ini").arg(++count));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(contents.toUtf8());
    SetActiveLanguageFile(path);
}

ScopedLanguage::~ScopedLanguage()
{
    SetActiveLanguageFile(QString());
}

} // namespace controltest
