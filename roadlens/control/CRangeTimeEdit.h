#pragma once
// The time field of a range of moments ("HH:mm:ss"): the end of an export or a backup.
//
// It takes a time typed the ways people type one: the whole field selected and the time typed
// with its colons, digits alone (a section moves on once full), or one section at a time after
// clicking it or moving with Left and Right. A colon after a section that moved on by itself is
// taken as already typed. What is typed counts only once the field is left or Enter is pressed;
// until then nothing is measured against the limits. A typed time of day becomes the moment
// inside the limits that has it (so a range across midnight takes both days); one that no such
// moment has goes to the nearest limit. Up and Down step the moment by the unit of the
// selected section, carrying into the next one, and stop at the limits.
// Values carry no zone (UTC), so no daylight-saving gap moves them.

#include <QAbstractSpinBox>
#include <QDateTime>
#include <array>

class CRangeTimeEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit CRangeTimeEdit(QWidget* parent = nullptr);

    void SetLimits(const QDateTime& low, const QDateTime& high);
    QDateTime Low() const { return m_low; }
    QDateTime High() const { return m_high; }

    QDateTime dateTime() const { return m_value; }
    QTime time() const { return m_value.time(); }
    QDate date() const { return m_value.date(); }
    // Shows `value` brought within the limits, without the Changed signal.
    void SetClamped(const QDateTime& value);
    // The same time of day on `date`, brought within the limits; Changed when it moved.
    void SetDate(const QDate& date);
    // Takes `time` as if it were typed and committed.
    void setTime(const QTime& time);
    // Takes what is being typed (as Enter does); nothing when nothing is.
    void Commit();
    bool IsTyping() const { return m_typing; }

    // The moment inside [low, high] with the time of day `time`, preferring the one on `date`;
    // when none has it, the limit nearest to the moments that do.
    static QDateTime Resolve(const QTime& time, const QDate& date, const QDateTime& low, const QDateTime& high);

    enum Section { HourSection, MinuteSection, SecondSection };
    Section CurrentSection() const { return Section(m_section); }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The value changed; it lies within the limits.
    void Changed();

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Fields = std::array<int, 3>;
    static Fields FieldsOf(const QTime& time);
    QDateTime Clamp(const QDateTime& value) const;
    void SetValue(const QDateTime& value);
    void TypeDigit(int digit);
    void TypeSeparator();
    void MoveTo(int section);
    bool WholeSelected() const;
    void Show();
    QString Text() const;

    QDateTime m_value, m_low, m_high;
    Fields m_typed{};       // the sections shown while typing
    bool m_typing = false;   // m_typed differs from the value until committed
    int m_section = HourSection;
    int m_digits = 0;        // digits typed into the current section
    bool m_movedOn = false;  // the last section filled up and the next one was selected
};
