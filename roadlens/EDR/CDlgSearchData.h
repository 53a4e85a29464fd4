#pragma once
// Asks for a date and a driver name and closes with OK only when driving logs ("*.drv") lie in
// the program's current folder. The date is read but not used; the name is only checked for
// being there.

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

class CDlgSearchData : public QDialog {
    Q_OBJECT
public:
    enum { IDC_DATE = 1339, IDC_NAME = 1340, IDC_DATE_LABEL = 1341, IDC_NAME_LABEL = 1342, IDC_SEARCH = 1041 };

    explicit CDlgSearchData(QWidget* parent = nullptr);

    void OnSearch();
    bool IsClosed() const { return m_closed; }

    QDateEdit* DatePicker() const { return m_date; }
    QComboBox* NameBox() const { return m_name; }
    QPushButton* SearchButton() const { return m_search; }

protected:
    // A message without caption text (a test may catch it instead).
    virtual void ShowMessage(const QString& text);
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_closed = false;
    QLabel* m_dateLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QDateEdit* m_date = nullptr;
    QComboBox* m_name = nullptr;
    QPushButton* m_search = nullptr;
};
