// skinbuilder <program folder>: renders every skin image into Roadlens.dsc and Roadlens.chk
// and every resource bitmap and cursor into res/ of the program folder, and the map
// page's marker images into map/, and the configuration tool's pictures into
// configurator_res/. Runs headless.
// skinbuilder <program folder> <icon theme folder>: also renders both programs' icons into
// <n>x<n>/apps/ of the icon theme folder (installed as the hicolor theme).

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
        const QString path = folder.filePath(ResourceBitmapName(art.id));
        QDir().mkpath(QFileInfo(path).path());
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || !RenderResourceBitmap(art).save(&out, "PNG") || !out.commit()) {
            err << "skinbuilder: cannot write " << path << "\n";
            return 1;
        }
    }
    for (const ResourceCursorArt& art : ResourceCursors()) {
        const QString path = folder.filePath(ResourceCursorName(art.id));
        QDir().mkpath(QFileInfo(path).path());
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || !RenderResourceCursor(art).save(&out, "PNG") || !out.commit()) {
            err << "skinbuilder: cannot write " << path << "\n";
            return 1;
        }
    }
    for (const MapMarkerArt& art : MapMarkers()) {
        const QString path = folder.filePath(art.fileName);
        QDir().mkpath(QFileInfo(path).path());
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || !art.image.save(&out, "PNG") || !out.commit()) {
            err << "skinbuilder: cannot write " << path << "\n";
            return 1;
        }
    }
    for (const ConfiguratorPicture& picture : ConfiguratorPictures()) {
        const QString path = folder.filePath(QString::fromLatin1(picture.fileName));
        QDir().mkpath(QFileInfo(path).path());
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || !picture.image.save(&out, "PNG") || !out.commit()) {
            err << "skinbuilder: cannot write " << path << "\n";
            return 1;
        }
    }
    if (argc == 3) {
        const QDir icons(QString::fromLocal8Bit(argv[2]));
        for (const AppIconArt& icon : AppIcons()) {
            const QString path = icons.filePath(icon.fileName);
            QDir().mkpath(QFileInfo(path).path());
            QSaveFile out(path);
            if (!out.open(QIODevice::WriteOnly) || !icon.image.save(&out, "PNG") || !out.commit()) {
                err << "skinbuilder: cannot write " << path << "\n";
                return 1;
            }
        }
    }
    return 0;
}
