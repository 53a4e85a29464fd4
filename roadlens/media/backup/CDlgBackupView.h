#pragma once
// The backup browser: the backups of one category below the backup folder, with check boxes.
// OK hands the checked ones to the recording list panel in memo mode and opens the first,
// EXPORT copies them into a new dated folder, DELETE removes them after a question. The rows
// keep each backup's memo and data paths and its memo text as item data. What could not be read
// (the backup folder, the category's folder, a memo) is named on a line under the list; OK
// names each checked backup whose recording cannot be opened, with the reason, and opens the
// others. Enter and Esc do nothing; the dialog closes through its buttons or its close box.
// The folders are listed on a thread of their own: a slow or failing card never holds the
// window, and a listing that takes long shows a box with Cancel. Interface thread only.

#include "BackupSets.h"

#include <QDialog>
#include <functional>
#include <memory>

class CDlgSDList;
class CInfoSetting;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
namespace platform { class IVolumeInfo; }

class CDlgBackupView : public QDialog {
    Q_OBJECT
public:
    struct Context {
        CInfoSetting* settings = nullptr;  // BACKUPFOLDER, DISPLAYTIME, the output folders
        CDlgSDList* panel = nullptr;       // receives the checked backups
        // Places the panel beside the main window, shows it and makes it active.
        std::function<void()> showPanel;
        QString documents;                 // the export's first folder; empty: the user's documents
        const platform::IVolumeInfo* volumes = nullptr; // null: the system's
        // Shows a message box; with `question` OK and Cancel, true for OK. Null: a QMessageBox.
        std::function<bool(QWidget* parent, const QString& text, const QString& caption, bool question)> message;
        // Asks for a folder (title, first selection); empty when cancelled. Null: CPathDialog.
        std::function<QString(const QString& title, const QString& initial)> chooseFolder;
        // Tests: called on the listing's thread before each step, with the backups listed so
        // far, as a slow card would hold it there.
        std::function<void(qint64 listed)> holdListing;
    };

    enum Column { COL_NO, COL_TIME, COL_VEHICLE, COL_DRIVER, COL_MEMOTITLE, COL_COUNT };
    // Item data of column 0 that stands for the hidden columns.
    enum Role { ROLE_MEMO_PATH = Qt::UserRole + 5, ROLE_DATA_PATH, ROLE_MEMO_TEXT };

    explicit CDlgBackupView(Context context, QWidget* parent = nullptr);

    // Fills the list from the category at that index of the box; empties it for none.
    void FillBackupList(int index);
    void OnSelChangeCategory(int index) { FillBackupList(index); }
    void OnBrowse();
    void OnOK();
    void OnExport();
    void OnDelete();

    QString Folder() const { return m_inUse; }
    QLineEdit* FolderEdit() const { return m_folder; }
    QComboBox* Category() const { return m_category; }
    QTreeWidget* List() const { return m_list; }
    // The line under the list naming what could not be read; hidden when all was.
    QLabel* UnreadLine() const { return m_unread; }
    // 1 (OK), 2 (Cancel), ID_BROWSE, ID_EXPORT, ID_DELETE.
    QPushButton* Button(int id) const;
    // Checks or unchecks a row, as the user does.
    void SetChecked(int row, bool checked);

    static constexpr int ID_BROWSE = 1017, ID_EXPORT = 1304, ID_DELETE = 1356;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What one listing read: the backup folder's categories (when asked) and one category's backups.
    struct Listing {
        bool withCategories = false;
        QStringList categories;
        QStringList folderUnread;
        QString category; // the one listed; with the categories, the first of them
        QList<BackupSet> sets;
        QStringList unread;
    };
    // Lists off the window thread; false when the user cancelled (nothing read is used).
    bool ReadListing(const std::shared_ptr<Listing>& listing);
    // Lists the categories of the folder in use and the backups of the first; shows both. False
    // when the user cancelled the listing.
    bool FillCategoriesAndFirst();
    void ShowSets(const Listing& listing);
    void ShowCancelled();
    void ShowUnread(const QStringList& lines);
    QList<BackupSet> CheckedSets() const;
    bool Message(const QString& text, bool question = false);
    QString ChooseFolder(const QString& initial);

    Context m_context;
    QString m_inUse; // the backup folder in use
    QLineEdit* m_folder;
    QPushButton* m_browse;
    QComboBox* m_category;
    QTreeWidget* m_list;
    QLabel* m_unread;
    QStringList m_folderUnread; // the backup folder, when it could not be listed to its end
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_export;
    QPushButton* m_delete;
};
