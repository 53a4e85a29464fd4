// skinbuilder <program folder>: renders every skin image into Roadlens.dsc and Roadlens.chk
// and every resource bitmap and cursor into res/ of the program folder, and the map
// page's marker images into map/, and the configuration tool's pictures into
// configurator_res/. Runs headless.
// skinbuilder <program folder> <icon theme folder>: also renders both programs' icons into
// <n>x<n>/apps/ and scalable/apps/ of the icon theme folder (installed as the hicolor theme).

#include "AppIconArt.h"
#include "ConfiguratorArt.h"
#include "MapMarkerArt.h"
#include "SkinArt.h"
#include "SkinPackageWriter.h"
#include "roadlens/app/ResourceBitmap.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>
#include <cstdlib>
#include <functional>

namespace {

// Writes a file whole or not at all, making its folder; says which file failed.
bool WriteOut(const QString& path, QTextStream& err, const std::function<bool(QIODevice&)>& write)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && write(out) && out.commit())
        return true;
    err << "skinbuilder: cannot write " << path << "\n";
    return false;
}

bool WritePng(const QString& path, const QImage& image, QTextStream& err)
{
    return WriteOut(path, err, [&](QIODevice& out) { return image.save(&out, "PNG"); });
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2 && argc != 3) {
        err << "usage: skinbuilder <program folder> [<icon theme folder>]\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    SkinPackageWriter package;
    for (const SkinImageArt& art : SkinImages())
        package.Add(art.id, RenderSkinImage(art), art.visible, art.frames);
    QString error;
    if (!package.Write(folder.path(), &error)) {
        err << "skinbuilder: " << error << "\n";
        return 1;
    }

    for (const ResourceBitmapArt& art : ResourceBitmaps()) {
        if (!WritePng(folder.filePath(ResourceBitmapName(art.id)), RenderResourceBitmap(art), err))
            return 1;
    }
    for (const ResourceCursorArt& art : ResourceCursors()) {
        if (!WritePng(folder.filePath(ResourceCursorName(art.id)), RenderResourceCursor(art), err))
            return 1;
    }
    for (const MapMarkerArt& art : MapMarkers()) {
        if (!WritePng(folder.filePath(art.fileName), art.image, err))
            return 1;
    }
    for (const ConfiguratorPicture& picture : ConfiguratorPictures()) {
        if (!WritePng(folder.filePath(QString::fromLatin1(picture.fileName)), picture.image, err))
            return 1;
    }
    if (argc == 3) {
        const QDir icons(QString::fromLocal8Bit(argv[2]));
        for (const AppIconArt& icon : AppIcons()) {
            if (!WritePng(icons.filePath(icon.fileName), icon.image, err))
                return 1;
        }
        for (const ScalableIconArt& icon : ScalableAppIcons()) {
            if (!WriteOut(icons.filePath(icon.fileName), err,
                          [&](QIODevice& out) { return out.write(icon.document) == icon.document.size(); }))
                return 1;
        }
    }
    return 0;
}
