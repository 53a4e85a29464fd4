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
class IPageHost;
class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class CSettingsPage : public QWidget {
    Q_OBJECT
public:
    CSettingsPage(IConfigPage* model, QWidget* parent);

    // Property of each placed control: its rectangle in the layout table, whatever room or
    // face FitCaptions gave it.
    static constexpr const char* kPlaceProperty = "layoutPlace";

    IConfigPage* Model() const { return m_model; }
    // Shows what the model holds.
    void Refresh();
    // The control that mirrors `state`, or null.
    QWidget* ControlOf(const ConfigControl* state) const;

protected:
    using Handler = std::function<void()>;
    // A field check: the message to show when it failed (it has emptied the field in the model),
    // else empty. `closing` is the main dialog's closing flag.
    using FieldCheck = std::function<QString(bool closing)>;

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
    // A digits field whose range the page shows beside it: a number outside is refused when the
    // field is left (RefuseOutOfRange), with a message that names the range.
    QLineEdit* Field(QRect rect, ConfigField* state, int limit, FieldRange range);

    // A place for `control`, taken by PlaceAll: for pages that create every control first and
    // place them afterwards.
    void Place(QWidget* control, QRect rect) { m_pending.push_back({control, rect}); }
    void PlaceAll();
    // Moves a placed control (layout rules that depend on values).
    void Move(const ConfigControl* state, QRect rect);
    void Move(QWidget* control, QRect rect);
    // Runs after Refresh for what a table cannot say.
    virtual void AfterRefresh() {}

    // `host` (may be null: never closing, a plain message box) outlives the page.
    void SetHost(IPageHost* host) { m_host = host; }
    // Runs `check` after each change the user types into `field`, or when `field` loses the
    // focus to another control; a failure shows its message, the emptied field and gives the
    // field the focus back.
    void CheckOnEdit(QLineEdit* field, FieldCheck check);
    void CheckOnFocusLoss(QLineEdit* field, FieldCheck check);
    bool eventFilter(QObject* watched, QEvent* event) override;

    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Kind { Static, Text, Check, Combo, Field };
    struct Entry {
        QWidget* widget;
        Kind kind;
        const ConfigControl* state;
        bool placed;
        QRect place;          // where the layout table puts it
        bool fitted = false;  // widened or given a narrower face to hold its text
    };
    static void KeepShortened(QLineEdit* field);
    QWidget* Add(QWidget* w, Kind kind, const ConfigControl* state, QRect rect);
    void Changed(const Handler& handler);

    void RunCheck(QLineEdit* field, const FieldCheck& check);
    // Captions that do not fit their place: first the free room to their right, then the
    // condensed face, then smaller sizes. Then the page asks for the room its controls take.
    void FitCaptions();

    IConfigPage* m_model;
    std::vector<Entry> m_entries;
    std::vector<std::pair<QLineEdit*, FieldCheck>> m_focusChecks;
    // Each ranged field, and each free text field that a line break could reach, with the text
    // it held when it last took the focus.
    struct Ranged {
        QLineEdit* field;
        const ConfigField* state;
        QString taken;
    };
    std::vector<Ranged> m_ranged;
    std::vector<std::pair<QWidget*, QRect>> m_pending;
    IPageHost* m_host = nullptr;
    bool m_refreshing = false;
    bool m_checking = false;
};
