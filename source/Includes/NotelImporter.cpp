/*
 * Imports a project of the older card-file format into the open project. ReadProjectSettings first
 * copies the workspace settings and theme name from the project file. Then each .ntl card file in
 * the project's folder becomes a notel, with its text read from the "Text Files" subfolder. Each
 * notel keeps the title of its link card in connect_title until every card is added. ResolveLinks
 * then turns those titles into ids, and LoadTheme loads the theme whose name was read at the
 * start.
 */
#include "NotelImporter.h"

#include "Common/TextLines.h"
#include "Func_Notels.h"
#include "IniFile.h"
#include "Platform.h"
#include "QuillmarkStructures.h"
#include "QuillmarkThemes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

namespace {

// The same suffix selects the card files of the folder and is cut from each file name to give the
// notel's title.
constexpr char kCardExtension[] = ".ntl";
constexpr int kRandomPositionMax = 800;
// Far beyond any text a writer keeps on one card; a larger file is not read into memory and
// the card is imported without a text.
constexpr qint64 kMaxCardTextBytes = 64 * 1024 * 1024;

// Gives an empty text for anything but a non-empty plain file within kMaxCardTextBytes, or for a
// file that will not open. Otherwise the bytes go through LegacyTextContent.
QString ReadCardText(const QString& path) {
    const QFileInfo info(path);
    // Only plain files: reading a pipe would block the import.
    if (!info.isFile() || info.size() <= 0 || info.size() > kMaxCardTextBytes) return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return LegacyTextContent(file.readAll());
}

// linkTo is the title of the card this one links to; it is resolved to an id only after all cards
// are read.
struct Card {
    int type = 0;
    int state = 0;
    int x = 0;
    int y = 0;
    QString desc;
    QString linkTo;
};

// A card file that cannot be read gives the defaults of every key.
Card ReadCard(const QString& path) {
    Platform& platform = CurrentPlatform();
    Card card;
    IniFile ini;
    ini.OpenForReading(path);
    ini.SelectGroup(QStringLiteral("StateData"));
    card.type = ini.ReadInteger(QStringLiteral("Type"), 0);
    card.state = ini.ReadInteger(QStringLiteral("State"), 0);
    ini.SelectGroup(QStringLiteral("Position"));
    // Both random defaults are evaluated before ReadInteger runs, so the generator advances even
    // when the card names its position.
    card.x = ini.ReadInteger(QStringLiteral("Left"), platform.RandomInt(0, kRandomPositionMax));
    card.y = ini.ReadInteger(QStringLiteral("Top"), platform.RandomInt(0, kRandomPositionMax));
    ini.SelectGroup(QStringLiteral("Description"));
    card.desc = ini.ReadText(QStringLiteral("Text"));
    ini.SelectGroup(QStringLiteral("LinkTo"));
    card.linkTo = ini.ReadText(QStringLiteral("Name"));
    ini.Close();
    return card;
}

// The theme name loses every ".ini" it contains, so a missing key gives "Book" and "Dark.ini"
// gives "Dark".
void ReadProjectSettings(const QString& path) {
    ProjectState& project = Project();
    IniFile ini;
    ini.OpenForReading(path);
    ini.SelectGroup(QStringLiteral("Workspace"));
    project.boldBaseType = ini.ReadInteger(QStringLiteral("BoldBaseType"), 0);
    project.targetWordCount = ini.ReadInteger(QStringLiteral("TargetWordCount"), 0);
    ini.SelectGroup(QStringLiteral("Theme"));
    project.theme.name = ini.ReadText(QStringLiteral("Name"), QStringLiteral("Book.ini"))
                             .remove(QStringLiteral(".ini"));
    ini.Close();
}

// Connects every notel that names a link to the first notel of that exact title.
void ResolveLinks() {
    auto& notels = Project().notels;
    QHash<QString, int> firstWithTitle;
    for (const Notel& n : notels)
        if (!firstWithTitle.contains(n.title)) firstWithTitle.insert(n.title, n.id);
    for (Notel& n : notels) {
        if (n.connect_title.isEmpty()) continue;
        // A title that matches no notel leaves connect_id as it was. The title is cleared either
        // way, so links resolve once.
        n.connect_id = firstWithTitle.value(n.connect_title, n.connect_id);
        n.connect_title.clear();
    }
}

} // namespace

QString DecodeTextFile(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder drops a leading mark.
    QString text = utf8(bytes);
    // Any invalid UTF-8 sequence makes the whole file Latin-1, which maps every byte to a
    // character and cannot fail. For example, a lone byte 0xE9 becomes "é".
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString LegacyTextContent(const QByteArray& bytes) {
    const QString text = DecodeTextFile(bytes);
    QString content;
    // This is a size guess: the text plus a sixteenth for the added CR LF pairs, plus two. Shorter
    // lines simply let the string grow.
    content.reserve(text.size() + text.size() / 16 + 2);
    // Every line gets CR LF, the last one too, so "a\nb" becomes "a\r\nb\r\n".
    ForEachLine(text, [&](QStringView line) {
        content += line;
        content += QStringLiteral("\r\n");
    });
    return content;
}

void ImportLegacyProjectFile(const QString& path) {
    ReadProjectSettings(path);

    // The cards are listed from the folder of the path that PathFromFile gives for the project
    // file.
    const QString listed = QFileInfo(PathFromFile(path)).path();
    for (const QString& name : FileNamesEndingIn(listed, QLatin1String(kCardExtension))) {
        const Card card = ReadCard(QDir(listed).filePath(name));
        // A card with a negative type is skipped entirely: no notel is made and no text is read.
        if (card.type < 0) continue;
        // The text file is named after the card, so "Intro.ntl" is read as "Text Files/Intro.txt".
        const QString textName =
            QString(name).replace(QStringLiteral("ntl"), QStringLiteral("txt"));
        const QString content =
            ReadCardText(QDir(listed).filePath(QStringLiteral("Text Files/") + textName));
        const QString title = QString(name).remove(QLatin1String(kCardExtension));
        const int id =
            AddNotel(card.x, card.y, title, card.desc, card.type, card.state, content, -1, -1);
        // Selecting the new id makes CurrentNotel the notel just added, which is where the link
        // title is stored.
        SelectNotelById(id);
        CurrentNotel()->connect_title = card.linkTo;
    }
    // Links are resolved only after the loop, because a card can link to one read later.
    ResolveLinks();
    LoadTheme();
}

// An empty path from the requester means it was cancelled, and nothing is read.
void ImportLegacyProject() {
    const QString path = CurrentPlatform().OpenFileRequester(
        QStringLiteral("Select Notel-Project to load"),
        QStringLiteral("Notel-File (*.notel)|*.notel|Alle Dateien (*.*)|*.*"), QString());
    if (path.isEmpty()) return;
    ImportLegacyProjectFile(path);
}
