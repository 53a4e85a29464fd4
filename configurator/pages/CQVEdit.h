#pragma once
// The single-line field of the settings pages whose typed characters pass a per-field filter:
// dial strings, host names, plain numbers, account names. Pasted text goes through the same
// filter character by character; text the page sets is taken as it stands.

#include <QClipboard>
#include <QLineEdit>

class CQVEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CQVEdit(QWidget* parent = nullptr);

    // The page sets it when it creates the field and never changes it afterwards; 0 (and any
    // value without a row) lets every character through.
    int filterMode = 0;

    // Whether `mode` lets the character through. Backspace passes in every mode.
    static bool Accepts(int mode, QChar c);
    // `text` without the characters `mode` does not let through.
    static QString Filter(int mode, const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FilteredPaste(QClipboard::Mode mode);
};
