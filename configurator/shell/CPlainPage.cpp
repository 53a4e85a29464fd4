/*
 * Shows a page's bold caption at the top, held there by a stretch, and keeps the model pointer it
 * was given for the main dialog.
 */
#include "CPlainPage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

CPlainPage::CPlainPage(const QString& caption, IConfigPage* model, QWidget* parent)
    : QWidget(parent), m_model(model), m_caption(new QLabel(caption, this))
{
    QFont font = m_caption->font();
    font.setBold(true);
    m_caption->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addStretch(1);
}

QString CPlainPage::Caption() const
{
    return m_caption->text();
}

void CPlainPage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Accepted here, these keys never reach the dialog, whose default button or reject they
        // would otherwise trigger.
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
