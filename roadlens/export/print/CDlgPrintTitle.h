#pragma once
// The event report's title dialog: a title of up to 15 characters, a comment of up to 100
// (each line break counts two, as the comment carries "\r\n") and the two privacy-mask
// choices, both checked. Enter and Esc do nothing except in the comment, where Enter starts a
// new line and Esc cancels. After OK the results are ready for the preview.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CDlgPrintTitle : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxTitle = 15;
    static constexpr int kMaxComment = 100;

    explicit CDlgPrintTitle(QWidget* parent = nullptr);

    // After OK.
    QString Title() const { return m_title; }
    QString Comment() const { return m_comment; }  // lines joined with "\r\n", none at the end
    uint16_t CameraMask() const { return 1; }
    int UsePrivacyMask() const { return m_usePrivacyMask; }
    int UseBackupMask() const { return m_useBackupMask; }

    QLineEdit* TitleEdit() const { return m_titleEdit; }
    QPlainTextEdit* CommentEdit() const { return m_commentEdit; }
    QCheckBox* PrivacyBox() const { return m_privacyBox; }
    QCheckBox* BackupBox() const { return m_backupBox; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LimitComment();

    QString m_title, m_comment;
    int m_usePrivacyMask = 0, m_useBackupMask = 0;
    QLineEdit* m_titleEdit = nullptr;
    QPlainTextEdit* m_commentEdit = nullptr;
    QCheckBox* m_privacyBox = nullptr;
    QCheckBox* m_backupBox = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
