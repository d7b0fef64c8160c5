#include "NotelResources.h"

#include "Common/PictureDecoder.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPixmap>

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

// Hands everything to the icon of the decoded picture, made on first use; so the icon looks and
// measures exactly as one made from the decoded picture at once.
class EmbeddedIconEngine : public QIconEngine {
public:
    explicit EmbeddedIconEngine(const QString& name) : name_(name) {}

    QIconEngine* clone() const override { return new EmbeddedIconEngine(*this); }
    QString key() const override { return QStringLiteral("EmbeddedIconEngine"); }
    bool isNull() override { return Icon().isNull(); }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // `size` is in device pixels already: the scaled pixmap of the base class comes here too.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, qreal(1), mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }

private:
    const QIcon& Icon() {
        if (!decoded_) {
            decoded_ = true;
            const QImage image = GetImage(name_);
            if (!image.isNull())
                icon_ = QIcon(QPixmap::fromImage(image));
        }
        return icon_;
    }

    QString name_;
    bool decoded_ = false;
    QIcon icon_;
};

} // namespace

QIcon EmbeddedIcon(const QString& name) { return QIcon(new EmbeddedIconEngine(name)); }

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
