#include "NotelResources.h"

#include "Common/PictureDecoder.h"

#include <QFile>
#include <QHash>

namespace {

QByteArray LoadResource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QHash<QString, QImage>& Images() {
    static QHash<QString, QImage> images;
    return images;
}

} // namespace

void LoadEmbeddedImages() {
    static const char* const kIcons[] = {"new",    "save",   "open", "delete",   "cut",
                                         "copy",   "paste",  "undo", "redo",     "exit",
                                         "saveas", "import", "add",  "selectall"};
    auto& images = Images();
    for (const char* name : kIcons)
        images.insert(QString::fromLatin1(name),
                      DecodeIco(LoadResource(QStringLiteral(":/resources/") + QLatin1String(name) +
                                             QStringLiteral(".ico"))));
    images.insert(QStringLiteral("logo"),
                  DecodeJpeg(LoadResource(QStringLiteral(":/resources/logo.jpg"))));
}

void ResetEmbeddedImages() {
    Images().clear();
}

QImage GetImage(const QString& name) {
    // operator[] adds the empty entry for a name not in the table.
    return Images()[name];
}

bool HasImageEntry(const QString& name) {
    return Images().contains(name);
}
