#pragma once
// The memo box of the recording list panel: the memo stored with a backed-up recording, as a
// title line ("Memo : <title>") and up to six rows of memo text in orange on dark grey. Long
// lines wrap onto the following rows.
//
// The picture sits 4 pixels from the left and 20 from the top of the window; the strip above
// and left of it shows the parent's background. Six rows need PreferredHeight().

#include "roadlens/store/MemoText.h"

#include <QFont>
#include <QWidget>

class CQVMemo : public QWidget {
    Q_OBJECT
public:
    explicit CQVMemo(QWidget* parent = nullptr);

    // Reads the memo file of a recording; when it cannot be read the memo shown stays and the
    // result is false. The caller repaints.
    bool LoadMemoFile(const QString& path);
    // Forgets the memo shown.
    void Clear();

    // The shared fonts: the title's ("HCR Dotum" 18 px bold) and the rows' (14 px).
    void SetFonts(const QFont& title, const QFont& rows);

    const MemoText& Memo() const { return m_memo; }

    // What painting shows now.
    QString TitleLine() const;
    QStringList Rows() const;

    // Window height at which all six rows show.
    int PreferredHeight() const;

    static constexpr QPoint kPictureOrigin{4, 20};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int TitleBaseline() const;
    int FirstRowBaseline() const;

    MemoText m_memo;
    QFont m_titleFont;
    QFont m_rowFont;
};
