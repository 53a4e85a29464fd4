#pragma once
// The four-digit password prompt of both programs. The caller says which numbers it accepts;
// the dialog ends with Accepted only for such a number. Esc and the close box cancel it.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class CDlgPassword : public QDialog {
    Q_OBJECT
public:
    using Check = std::function<bool(int number)>;

    explicit CDlgPassword(Check accepts, QWidget* parent = nullptr);

    // The most characters the field takes; none by default.
    void SetMaxLength(int characters);

    // The number a field text stands for: its leading decimal digits after optional blanks and
    // sign (0 for none), as the C library reads it; very long numbers stay out of range.
    static int ReadNumber(const QString& text);

    QLineEdit* Field() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }

public slots:
    // A number outside 1000..9999 gives [Message] INVALIDPASSWORD, a number in range that is not
    // accepted PASSWORDNOTEQUAL; both keep the dialog open with the field cleared and focused.
    void accept() override;

protected:
    // Shows a message with the program's name as caption (a test may catch it instead).
    virtual void ShowMessage(const QString& text);

private:
    void Reject(const QString& text);

    Check m_accepts;
    QLineEdit* m_edit = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_ok = nullptr;
};
