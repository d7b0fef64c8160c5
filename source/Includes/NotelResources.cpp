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

// The logo is shown only by the About window: it is decoded when it is first asked for, not
// while the program starts.
bool& LogoPending() {
    static bool pending = false;
    return pending;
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
    LogoPending() = true;
}

void ResetEmbeddedImages() {
    Images().clear();
    LogoPending() = false;
}

QImage GetImage(const QString& name) {
    if (LogoPending() && name == QLatin1String("logo")) {
        LogoPending() = false;
        Images().insert(name, DecodeJpeg(LoadResource(QStringLiteral(":/resources/logo.jpg"))));
    }
    // operator[] adds the empty entry for a name not in the table.
    return Images()[name];
}

bool HasImageEntry(const QString& name) {
    return Images().contains(name) || (LogoPending() && name == QLatin1String("logo"));
}
