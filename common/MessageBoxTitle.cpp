#include "MessageBoxTitle.h"

#include "DialogUnits.h"
#include "MessageWrap.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// About as wide as the box's own wrapping makes a line, well inside its limit.
constexpr int kLineChars = 60;

void WrapText(QMessageBox& box)
{
    // Names and the system's words come into these texts as they are: never read as markup.
    box.setTextFormat(Qt::PlainText);
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QString text = box.text();
    if (!label || text.isEmpty())
        return;
    const QFontMetrics fm(label->font());
    const auto width = [&fm](QStringView s) { return fm.horizontalAdvance(s.toString()); };
    const QString wrapped = WrapMessageText(text, fm.averageCharWidth() * kLineChars, width);
    if (wrapped != text)
        box.setText(wrapped);
    // The label takes its widest line: the box's own wrapping, which breaks at hyphens too,
    // finds nothing left to break.
    int widest = 0;
    for (const QString& line : wrapped.split(QLatin1Char('\n')))
        widest = std::max(widest, width(line));
    label->setMinimumWidth(widest + fm.averageCharWidth());
}

} // namespace

void WidenToTitle(QMessageBox& box)
{
    WrapText(box);
    // A spacer across the box's grid: the box lays out its text and buttons as before.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titlebar::Width(box.windowTitle()), 0), grid->rowCount(), 0, 1, grid->columnCount());
}

int ShowMessageBox(QWidget* parent, const QString& caption, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    WidenToTitle(box);
    return box.exec();
}
