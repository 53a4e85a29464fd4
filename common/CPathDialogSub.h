#pragma once
// The window of the folder browser (see CPathDialog): title, edit box, folder tree (files
// shown too, renaming refused), OK and Cancel. The identity of the volume picked is read off the
// window thread (a slow card takes a while to tell it); OK confirms once it has come.

#include "common/cardprep/CCardWalk.h"
#include "platform/VolumeInfo.h"

#include <QDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

class CPathDialog;
class QDialogButtonBox;
class QPushButton;

class CPathDialogSub : public QDialog {
    Q_OBJECT
public:
    CPathDialogSub(CPathDialog& owner, QWidget* parent = nullptr);

    QLineEdit& Edit() { return m_edit; }
    QTreeView& Tree() { return m_tree; }
    QPushButton* OkButton() const;
    // The tree's entry of a path (invalid when the path does not exist).
    QModelIndex IndexOf(const QString& path) const { return m_model.index(path); }
    // Whether the identity of the volume picked is still being read (OK waits for it).
    bool ReadingIdentity() const { return m_identityJob != nullptr; }

private:
    void OnSelChanged(const QModelIndex& current);
    void OnEditChange(const QString& text);
    void OnOk();
    // Reads the identity of `mount` on a job of its own; its end comes back to OnIdentityRead.
    void ReadIdentity(const platform::MountInfo& mount);
    void OnIdentityRead(int read);

    CPathDialog& m_owner;
    QLabel m_title;
    QLineEdit m_edit;
    QTreeView m_tree;
    QFileSystemModel m_model;
    QDialogButtonBox* m_buttons;
    std::unique_ptr<sdcard::CCardWalk> m_identityJob; // reading the picked volume's identity
    std::shared_ptr<std::optional<QString>> m_identity; // what it read
    int m_identityRead = 0;        // which reading is the last one asked for
    bool m_acceptOnIdentity = false; // OK came before the identity: it confirms once it has come
};
