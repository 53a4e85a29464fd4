#pragma once
// What every settings page shares: controls made from a table of captions, rectangles and the
// model members they mirror; Refresh shows the model's texts, checks, selections and enabled
// and shown states; a user's change goes into the model at once and then runs the page's
// handler. Placing shows a control; one never placed stays invisible. Enter and Escape never
// reach the main dialog.

#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

#include "common/card/config/PageControls.h"

class CQVEdit;
class IConfigPage;
class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class CSettingsPage : public QWidget {
    Q_OBJECT
public:
    CSettingsPage(IConfigPage* model, QWidget* parent);

    IConfigPage* Model() const { return m_model; }
    // Shows what the model holds.
    void Refresh();
    // The control that mirrors `state`, or null.
    QWidget* ControlOf(const ConfigControl* state) const;

protected:
    using Handler = std::function<void()>;

    // A GUI language key's text, the key being its own default.
    static QString Caption(const char* key);

    // `state` may be null for a control that is always enabled and shown. An empty rectangle
    // leaves the control unplaced.
    QLabel* Label(const QString& text, QRect rect, const ConfigControl* state = nullptr);
    QLabel* TextLabel(QRect rect, const ConfigField* field); // a label whose text the rules set
    QGroupBox* Group(const QString& text, QRect rect, const ConfigControl* state = nullptr);
    QAbstractButton* Check(const QString& text, QRect rect, ConfigCheck* state, Handler onClick = {});
    QAbstractButton* Radio(const QString& text, QRect rect, ConfigCheck* state, Handler onClick = {});
    QComboBox* Combo(QRect rect, ConfigList* state, Handler onChange = {});
    // A field; `digits` takes only digits and centres the text; `limit` 0 for none.
    QLineEdit* Field(QRect rect, ConfigField* state, int limit = 0, bool digits = false, Handler onEdit = {});
    CQVEdit* Edit(QRect rect, ConfigField* state, int filterMode, int limit = 0);

    // Moves a placed control (layout rules that depend on values).
    void Move(const ConfigControl* state, QRect rect);
    void Move(QWidget* control, QRect rect);
    // Runs after Refresh for what a table cannot say.
    virtual void AfterRefresh() {}

    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Kind { Static, Text, Check, Combo, Field };
    struct Entry {
        QWidget* widget;
        Kind kind;
        const ConfigControl* state;
        bool placed;
    };
    static void KeepShortened(QLineEdit* field);
    QWidget* Add(QWidget* w, Kind kind, const ConfigControl* state, QRect rect);
    void Changed(const Handler& handler);

    IConfigPage* m_model;
    std::vector<Entry> m_entries;
    bool m_refreshing = false;
};
