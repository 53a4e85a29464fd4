#pragma once
// A date or time picker held between two limits that lets every moment inside them be entered.
// Qt's own editor refuses a step or a typed section whose result leaves its range and never
// carries seconds into minutes, so near a limit some moments inside cannot be reached. Here the
// editor itself takes any moment of the limits' days; a step moves the whole moment by the unit
// of its section (carrying into the next), a typed value counts once it is committed (Enter,
// leaving the field), and whatever lies outside the limits is brought to the nearest one.
// Values carry no zone (UTC), so no daylight-saving gap moves them.

#include <QDateTimeEdit>

class CRangeDateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit CRangeDateTimeEdit(QWidget* parent = nullptr);

    void SetLimits(const QDateTime& low, const QDateTime& high);
    QDateTime Low() const { return m_low; }
    QDateTime High() const { return m_high; }
    // Shows `value` brought within the limits, without the Changed signal.
    void SetClamped(const QDateTime& value);

    void stepBy(int steps) override;

signals:
    // The value changed and lies within the limits.
    void Changed();

protected:
    StepEnabled stepEnabled() const override;
    // Enter takes the typed moment and goes no further (no default button of the dialog).
    void keyPressEvent(QKeyEvent* event) override;

private:
    QDateTime Clamp(const QDateTime& value) const;
    void OnDateTimeChanged(const QDateTime& value);

    QDateTime m_low, m_high;
};
