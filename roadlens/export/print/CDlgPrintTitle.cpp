/*
 * Builds the report's title dialog: a title line, a comment box, two privacy-mask check boxes and
 * OK and Cancel. An event filter on the dialog and its children swallows Enter and Esc wherever
 * the focus is outside the comment box. A slot on each comment change trims the text back to its
 * limit, with each line break counted as two. accept() then copies the fields into the results,
 * joining the comment's lines with "\r\n", for the caller to read after OK.
 */
#include "CDlgPrintTitle.h"

#include "common/core/Language.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace {

// The comment as it is handed on: a line break becomes "\r\n".
qsizetype CommentLength(const QString& plain)
{
    // Example: "ab\ncd" is 5 characters and 1 break, so 6, the length once the break is "\r\n".
    return plain.size() + plain.count(QLatin1Char('\n'));
}

} // namespace

CDlgPrintTitle::CDlgPrintTitle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDlgPrintTitle"));
    setWindowTitle(GetLangString("ToolTip", "PRINTIMAGE", "PRINTIMAGE"));
    auto* titleLabel = new QLabel(GetLangString("GUI", "PRINTTITLE", "PRINTTITLE"), this);
    m_titleEdit = new QLineEdit(this);
    // The edit stops typing past 15 characters; accept cuts the title to the same length again.
    m_titleEdit->setMaxLength(kMaxTitle);
    auto* commentLabel = new QLabel(GetLangString("GUI", "PRINTCOMMENT", "PRINTCOMMENT"), this);
    m_commentEdit = new QPlainTextEdit(this);
    m_commentEdit->setTabChangesFocus(true);
    m_commentEdit->setPlainText(m_comment);
    m_privacyBox = new QCheckBox(GetLangString("GUI", "APPLYMOSAIC", "APPLYMOSAIC"), this);
    m_backupBox = new QCheckBox(GetLangString("GUI", "APPLYMOSAICB", "APPLYMOSAICB"), this);
    // Both mask choices start checked, so a plain OK prints with both masks.
    m_privacyBox->setChecked(true);
    m_backupBox->setChecked(true);
    m_ok = new QPushButton(GetLangString("GUI", "OK", "OK"), this);
    m_cancel = new QPushButton(GetLangString("GUI", "CANCEL", "CANCEL"), this);
    // Enter never clicks a button here; only a click or Space does.
    for (QPushButton* b : {m_ok, m_cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(m_ok, &QPushButton::clicked, this, &CDlgPrintTitle::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after every change, typed or pasted, so the limit holds at all times.
    connect(m_commentEdit, &QPlainTextEdit::textChanged, this, &CDlgPrintTitle::LimitComment);

    auto* grid = new QGridLayout(this);
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(m_titleEdit, 0, 1);
    grid->addWidget(commentLabel, 1, 0, Qt::AlignTop);
    grid->addWidget(m_commentEdit, 1, 1);
    grid->addWidget(m_privacyBox, 2, 1);
    grid->addWidget(m_backupBox, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 4, 0, 1, 2);

    // Key events reach the focused child first, so the filter goes on every child made so far as
    // well as on the dialog.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    m_titleEdit->setFocus();
}

bool CDlgPrintTitle::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride is swallowed along with KeyPress, so neither the key nor a shortcut bound
    // to it acts.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enterOrEsc = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
        // In the comment box the key passes on: Enter reaches the edit and starts a line.
        if (enterOrEsc && focusWidget() != m_commentEdit) {
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgPrintTitle::LimitComment()
{
    const QString text = m_commentEdit->toPlainText();
    qsizetype excess = CommentLength(text) - kMaxComment;
    if (excess <= 0)
        return;
    // What was just typed or pasted sits before the cursor: take it back from there.
    QTextCursor cursor = m_commentEdit->textCursor();
    // Without the blocker each removal would emit textChanged and call this slot again.
    const QSignalBlocker block(m_commentEdit);
    // Removes one character left of the cursor at a time. Example: at 100 with a typed "x", excess
    // is 1 and one step takes the x back. A removed line break lowers the excess by two. At
    // position 0 the loop stops, even with excess left.
    while (excess > 0 && cursor.position() > 0) {
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
        // selectedText gives a block break as U+2029, so it is turned back into '\n' to count as
        // two.
        excess -= CommentLength(cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
        cursor.removeSelectedText();
    }
    // Puts the caret where the removal stopped.
    m_commentEdit->setTextCursor(cursor);
}

void CDlgPrintTitle::accept()
{
    m_title = m_titleEdit->text().left(kMaxTitle);
    // Example: "a\nb" gives "a\r\nb\r\n", then the chop leaves "a\r\nb". An empty box gives one
    // empty line, so the comment ends up empty.
    const QStringList lines = m_commentEdit->toPlainText().split(QLatin1Char('\n'));
    m_comment.clear();
    for (const QString& line : lines)
        m_comment += line + QStringLiteral("\r\n");
    m_comment.chop(2);
    // Stored as 1 or 0 for the preview's int fields.
    m_usePrivacyMask = m_privacyBox->isChecked() ? 1 : 0;
    m_useBackupMask = m_backupBox->isChecked() ? 1 : 0;
    QDialog::accept();
}
