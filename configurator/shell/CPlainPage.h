#pragma once
// A settings page until its own window exists: its caption over an empty area, bound to the
// page model whose values the main dialog loads and saves. Like every page it keeps Enter and
// Escape from ending the main dialog.

#include <QWidget>

class IConfigPage;

class CPlainPage : public QWidget {
    Q_OBJECT
public:
    // `model` may be null for a page whose model does not exist yet.
    CPlainPage(const QString& caption, IConfigPage* model, QWidget* parent = nullptr);

    IConfigPage* Model() const { return m_model; }
    QString Caption() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    IConfigPage* m_model;
    class QLabel* m_caption;
};
