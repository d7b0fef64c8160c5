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

// Pictures are decoded when they are first asked for, not while the program starts: most are
// toolbar icons of windows opened later, and the logo is shown only by the About window.
QHash<QString, QString>& Pending() { // name -> resource path
    static QHash<QString, QString> pending;
    return pending;
}

QImage Decode(const QString& path) {
    const QByteArray bytes = LoadResource(path);
    return path.endsWith(QLatin1String(".jpg")) ? DecodeJpeg(bytes) : DecodeIco(bytes);
}

} // namespace

void LoadEmbeddedImages() {
    static const char* const kIcons[] = {"new",    "save",   "open", "delete",   "cut",
                                         "copy",   "paste",  "undo", "redo",     "exit",
                                         "saveas", "import", "add",  "selectall"};
    auto& pending = Pending();
    for (const char* name : kIcons)
        pending.insert(QString::fromLatin1(name), QStringLiteral(":/resources/") +
                                                      QLatin1String(name) + QStringLiteral(".ico"));
    pending.insert(QStringLiteral("logo"), QStringLiteral(":/resources/logo.jpg"));
}

void ResetEmbeddedImages() {
    Images().clear();
    Pending().clear();
}

QImage GetImage(const QString& name) {
    if (const auto found = Pending().constFind(name); found != Pending().constEnd()) {
        const QString path = *found;
        Pending().erase(found);
        Images().insert(name, Decode(path));
    }
    // operator[] adds the empty entry for a name not in the table.
    return Images()[name];
}

bool HasImageEntry(const QString& name) {
    return Images().contains(name) || Pending().contains(name);
}
