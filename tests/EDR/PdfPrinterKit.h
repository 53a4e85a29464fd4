#pragma once
// The program's printer writing PDF for the report tests, and a page count of the PDF.
#include "roadlens/app/CProgramPrinter.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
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
