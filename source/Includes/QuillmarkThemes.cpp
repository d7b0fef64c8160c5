#include "QuillmarkThemes.h"

#include "Common/PictureDecoder.h"
#include "Common/valHex.h"
#include "IniFile.h"
#include "Platform.h"
#include "QuillmarkStructures.h"

#include <QFileInfo>

namespace {

QString ThemeFile(const QString& name) {
    return PathFromFile(QStringLiteral("Themes/") + name + QStringLiteral(".ini"));
}

// Missing and empty theme files are treated alike.
bool ThemeFileExists(const QString& name) {
    const QFileInfo info(ThemeFile(name));
    return info.isFile() && info.size() > 0;
}

// A file LoadPicture would read: there, a file, not empty and not too large.
bool PictureFileReadable(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() && info.size() > 0 &&
           info.size() <= MAX_PICTURE_FILE_BYTES;
}

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

Colour ReadColour(const IniFile& ini, const QString& key, const QString& fallback) {
    return valHex(ini.ReadText(key, fallback));
}

// Fills every field of `theme` but its name from the theme file of `name`. A file that cannot
// be opened leaves the record as it was.
void ReadTheme(const QString& name, Theme& theme) {
    IniFile ini;
    if (!ini.OpenForReading(ThemeFile(name)))
        return;

    ini.SelectGroup(QStringLiteral("Theme"));
    theme.iconFolder = ini.ReadText(QStringLiteral("IconFolder"));
    theme.backgroundColour =
        ReadColour(ini, QStringLiteral("Background_Colour"), QStringLiteral("FFFFFF"));
    theme.labelColour = ReadColour(ini, QStringLiteral("Label_Colour"), QStringLiteral("0"));
    theme.textColour = ReadColour(ini, QStringLiteral("Text_Colour"), QStringLiteral("0"));
    theme.selectedColour =
        ReadColour(ini, QStringLiteral("Selected_Colour"), QStringLiteral("FF0000"));
    theme.lineColour = ReadColour(ini, QStringLiteral("Line_Colour"), QStringLiteral("FF"));
    theme.labelTransparent = ini.ReadInteger(QStringLiteral("Label_Transparent"), 1);

    for (NotelType& slot : theme.types)
        slot = NotelType{};
    ini.SelectGroup(QStringLiteral("Types"));
    int typeCount = 0;
    for (; typeCount < THEME_TYPE_SLOTS; ++typeCount) {
        const QString type = ini.ReadText(QStringLiteral("Type_") + TwoDigits(typeCount));
        if (type.isEmpty())
            break;
        theme.types[static_cast<size_t>(typeCount)].name = type;
    }

    ini.SelectGroup(QStringLiteral("Icons"));
    const QString iconFolder = QStringLiteral("Themes/") + theme.iconFolder + QLatin1Char('\\');
    for (int n = 0; n < typeCount; ++n) {
        NotelType& slot = theme.types[static_cast<size_t>(n)];
        // Only the file is looked at now; its picture is decoded when first drawn.
        const QString file =
            PathFromFile(iconFolder + ini.ReadText(QStringLiteral("Icon_") + TwoDigits(n)));
        slot.icon = QImage();
        if (PictureFileReadable(file)) {
            // Absolute, so that the picture decoded later is the one the theme named now.
            slot.icon.file = QFileInfo(file).absoluteFilePath();
            slot.size = ini.ReadInteger(QStringLiteral("Size_") + TwoDigits(n), 0);
        }
    }

    ini.SelectGroup(QStringLiteral("States"));
    theme.states.clear();
    theme.stateDescription =
        ini.ReadText(QStringLiteral("Description"), QStringLiteral("State Description"));
    for (int n = 0; n < THEME_STATE_SLOTS; ++n) {
        const QString state = ini.ReadText(QStringLiteral("State_") + TwoDigits(n));
        if (state.isEmpty())
            break;
        theme.states << state;
    }
}

} // namespace

QStringList& ThemeNames() {
    static QStringList names;
    return names;
}

void ListThemes() { ThemeNames() = IniFileBaseNames(QStringLiteral("Themes")); }

bool LoadTheme(ThemeLoad when) {
    Theme& theme = Project().theme;
    if (ThemeFileExists(theme.name)) {
        ReadTheme(theme.name, theme);
        return true;
    }
    ShowMessage(QStringLiteral("Error"),
                QStringLiteral("Theme '") + theme.name + QStringLiteral("' not Found!"));
    if (when == ThemeLoad::StartUp)
        Terminate();

    // The project is drawn with the standard theme but keeps its own theme name.
    for (const QString& standard : {Project().defaultThemeName, QStringLiteral("Book")}) {
        if (standard != theme.name && ThemeFileExists(standard)) {
            ReadTheme(standard, theme);
            return false;
        }
    }
    Theme plain;
    plain.name = theme.name;
    theme = std::move(plain);
    return false;
}

void DecodeThemeIcon(NotelType& slot) {
    if (slot.icon.file.isEmpty())
        return;
    const QString file = slot.icon.file;
    slot.icon = LoadPicture(file);
    if (slot.icon.isNull())
        slot.size = 0;
}
