// The shape of source/: units include each other without a cycle, and the model's units reach
// only model headers and no widget header.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kSourceRoot = QStringLiteral(SOURCE_ROOT_DIR "/source");

struct Include {
    QString name;
    bool quoted;
};

QList<Include> IncludesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression line(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"),
                                         QRegularExpression::MultilineOption);
    QList<Include> out;
    auto matches = line.globalMatch(QString::fromUtf8(file.readAll()));
    while (matches.hasNext()) {
        const auto m = matches.next();
        out.append({m.captured(2), m.captured(1) == QStringLiteral("\"")});
    }
    return out;
}

// A unit is a file's path below source/ without its extension: X.h and X.cpp are one unit.
QString UnitOf(const QString& path) {
    const QString relative = QDir(kSourceRoot).relativeFilePath(path);
    return relative.left(relative.lastIndexOf(QLatin1Char('.')));
}

// The file a quoted include names, searched as the compiler does: beside the including file,
// then in source/ and source/Includes/. Empty for a header outside source/ (the generated one).
QString Resolve(const QString& from, const QString& name) {
    const QStringList dirs = {QFileInfo(from).absolutePath(), kSourceRoot,
                              kSourceRoot + QStringLiteral("/Includes")};
    for (const QString& dir : dirs) {
        const QString candidate = QDir(dir).absoluteFilePath(name);
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return {};
}

QStringList SourceFiles() {
    QStringList files;
    QDirIterator it(kSourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// Unit -> the units it includes.
QHash<QString, QSet<QString>> UnitGraph() {
    QHash<QString, QSet<QString>> graph;
    for (const QString& file : SourceFiles()) {
        auto& edges = graph[UnitOf(file)];
        for (const Include& inc : IncludesOf(file)) {
            if (!inc.quoted)
                continue;
            const QString target = Resolve(file, inc.name);
            if (!target.isEmpty() && UnitOf(target) != UnitOf(file))
                edges.insert(UnitOf(target));
        }
    }
    return graph;
}

// A cycle as "A -> B -> A", or empty when there is none.
QString FindCycle(const QHash<QString, QSet<QString>>& graph) {
    enum State { Unseen, Open, Done };
    QHash<QString, State> state;
    QStringList path;
    QString found;
    std::function<bool(const QString&)> visit = [&](const QString& unit) {
        state[unit] = Open;
        path.append(unit);
        QStringList next(graph.value(unit).begin(), graph.value(unit).end());
        next.sort();
        for (const QString& n : next) {
            if (state.value(n, Unseen) == Open) {
                found = path.mid(path.indexOf(n)).join(QStringLiteral(" -> ")) +
                        QStringLiteral(" -> ") + n;
                return true;
            }
            if (state.value(n, Unseen) == Unseen && visit(n))
                return true;
        }
        path.removeLast();
        state[unit] = Done;
        return false;
    };
    QStringList units = graph.keys();
    units.sort();
    for (const QString& unit : units)
        if (state.value(unit, Unseen) == Unseen && visit(unit))
            return found;
    return {};
}

QSet<QString> ModelUnits() {
    QFile file(QStringLiteral(MODEL_UNITS_FILE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << MODEL_UNITS_FILE;
    QSet<QString> units;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            units.insert(QString::fromUtf8(line.trimmed()));
    return units;
}

} // namespace

TEST(SourceShapeTest, TheCycleFinderFindsACycleAndAcceptsALayeredGraph) {
    QHash<QString, QSet<QString>> graph;
    graph[QStringLiteral("main")] = {QStringLiteral("window")};
    graph[QStringLiteral("window")] = {QStringLiteral("commands"), QStringLiteral("store")};
    graph[QStringLiteral("commands")] = {QStringLiteral("store")};
    EXPECT_EQ(FindCycle(graph).toStdString(), "");
    graph[QStringLiteral("commands")].insert(QStringLiteral("window"));
    EXPECT_EQ(FindCycle(graph).toStdString(), "commands -> window -> commands");
}

TEST(SourceShapeTest, UnitsIncludeEachOtherWithoutACycle) {
    const auto graph = UnitGraph();
    ASSERT_TRUE(graph.contains(QStringLiteral("Includes/Func_Notels")));
    EXPECT_EQ(FindCycle(graph).toStdString(), "");
}

TEST(SourceShapeTest, TheModelIncludesOnlyModelHeadersAndNoWidgets) {
    // The model's units and headers, and the platform seam's interface.
    const QSet<QString> model = ModelUnits();
    ASSERT_TRUE(model.contains(QStringLiteral("Includes/Func_Notels")));
    for (const QString& file : SourceFiles()) {
        if (!model.contains(UnitOf(file)))
            continue;
        for (const Include& inc : IncludesOf(file)) {
            if (inc.quoted) {
                const QString target = Resolve(file, inc.name);
                if (!target.isEmpty()) {
                    EXPECT_TRUE(model.contains(UnitOf(target)))
                        << UnitOf(file).toStdString() << " includes " << inc.name.toStdString();
                }
            } else {
                EXPECT_FALSE(inc.name.startsWith(QStringLiteral("QtWidgets/")) ||
                             inc.name.startsWith(QStringLiteral("QtPrintSupport/")))
                    << UnitOf(file).toStdString() << " includes <" << inc.name.toStdString() << ">";
            }
        }
    }
}
