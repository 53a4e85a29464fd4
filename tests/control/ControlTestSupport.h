#pragma once
// Shared pieces of the control tests: a parent window that records the messages its controls
// send and post, synthetic strips of solid frames, mouse and hover events, and looking at
// rendered pictures.

#include "platform/MessageWindow.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QWidget>
#include <functional>
#include <vector>

namespace controltest {

// Test classes register themselves; the shared main runs them all.
using TestFactory = std::function<QObject*()>;
std::vector<TestFactory>& Registry();
#define RL_REGISTER_QTEST(Class) \
    static const bool registered##Class = (controltest::Registry().push_back([] { return new Class; }), true);

struct Message {
    platform::UINT msg;
    platform::WPARAM wParam;
    platform::LPARAM lParam;
    bool operator==(const Message&) const = default;
};

// A panel that is a message window: controls placed in it tell it by default.
class MessageParent : public QWidget, public platform::CMessageWindow {
public:
    MessageParent() : QWidget(nullptr), CMessageWindow(this) { resize(480, 200); }
    ~MessageParent() override { DetachMessages(); }

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override
    {
        log.push_back({msg, wParam, lParam});
        if (onMessage)
            onMessage(msg, wParam, lParam);
        return 0;
    }

    std::vector<Message> log;
    std::function<void(platform::UINT, platform::WPARAM, platform::LPARAM)> onMessage;
};

template <class T>
platform::WPARAM Address(const T* control)
{
    return reinterpret_cast<platform::WPARAM>(control);
}

// Frames of one solid colour each, side by side, plus `extra` columns of yellow at the right.
QImage SolidStrip(const std::vector<QColor>& frames, int frameWidth, int height, int extra = 0);

// Events as the window system delivers them.
void Press(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void Release(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void Drag(QWidget* w, QPoint at);   // moved with the left button held
void Hover(QWidget* w, QPoint at);  // moved with no button held
void Enter(QWidget* w);
void Leave(QWidget* w);

// Delivers everything posted so far.
void DeliverPosted();

QImage Render(QWidget* w);

// Bounding box of the pixels that differ from `ground`.
QRect InkBox(const QImage& image, QColor ground, const QRect& within = QRect());

bool HasColour(const QImage& image, QColor colour);

// Saves into the test artefacts folder; returns the path.
QString SaveArtifact(const QImage& image, const QString& name);

// A language file in a scratch folder, made the active one for the object's life.
class ScopedLanguage {
public:
    explicit ScopedLanguage(const QString& contents);
    ~ScopedLanguage();

private:
    QString m_folder;
};

} // namespace controltest
