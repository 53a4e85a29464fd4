#pragma once
// The program's printer writing PDF for the report tests, and a page count of the PDF.
#include "roadlens/app/CProgramPrinter.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

// The program's printer writing PDF to `path`, its messages and set-up dialog recorded.
struct PdfPrinter {
    QString path;
    QStringList messages;
    std::function<bool(QPrinter&)> setup = [](QPrinter&) { return false; };
    std::optional<CProgramPrinter::Step> failing;
    bool none = false;
    CProgramPrinter printer;

    explicit PdfPrinter(const QString& file) : path(file)
    {
        CProgramPrinter::Hooks h;
        h.makePrinter = [this]() -> std::unique_ptr<QPrinter> {
            if (none)
                return nullptr;
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(path);
            return p;
        };
        h.setupDialog = [this](QPrinter& p, QWidget*) { return setup(p); };
        h.message = [this](QWidget*, const QString& text, const QString&) { messages << text; };
        h.stepFails = [this](CProgramPrinter::Step s) { return failing && *failing == s; };
        printer.SetHooks(std::move(h));
    }
};

inline int PdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    if (!pdf.startsWith("%PDF"))
        return -1;
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}


// Shows a report preview with its page at the page's own size and grabs the page as the
// window paints it; a null image when the page does not show whole.
template <class Preview> QImage ShowPageAtItsSize(Preview& preview)
{
    preview.setFixedSize(900, 1270 + 30); // the window has no sizing border
    preview.show();
    if (!QTest::qWaitForWindowExposed(&preview) || !preview.Page().isVisible()
        || preview.Page().geometry() != QRect(0, 0, 900, 1270))
        return {};
    return preview.grab(preview.Page().geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A report preview shown with its page at `size` (as a placed preview shows it) against the page
// drawn three times as large and scaled down with filtering: within `area`, the pixels whose grey
// differs by more than 48, where a thin stroke was dropped or drawn too dark (a few in a hundred
// of a form's small texts when the preview picked one source pixel in every few); -1 when the
// page does not show at `size`.
template <class Preview> int PixelsFarFromFilteredPage(Preview& preview, QSize size, const QRect& area)
{
    preview.setFixedSize(size.width(), size.height() + 30);
    preview.show();
    if (!QTest::qWaitForWindowExposed(&preview) || preview.Page().size() != size)
        return -1;
    const QImage shown = preview.grab(preview.Page().geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    QImage large(size * 3, QImage::Format_RGB32);
    {
        QPainter p(&large);
        preview.Page().DrawReport(p, large.rect());
    }
    const QImage reference = large.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int far = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(qGray(shown.pixel(x, y)) - qGray(reference.pixel(x, y))) > 48)
                ++far;
    return far;
}
