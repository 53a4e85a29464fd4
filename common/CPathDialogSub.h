#pragma once
// The window of the folder browser (see CPathDialog): title, edit box, folder tree (files
// shown too, renaming refused), OK and Cancel.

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

private:
    void OnSelChanged(const QModelIndex& current);
    void OnEditChange(const QString& text);
    void OnOk();

    CPathDialog& m_owner;
    QLabel m_title;
    QLineEdit m_edit;
    QTreeView m_tree;
    QFileSystemModel m_model;
    QDialogButtonBox* m_buttons;
};
