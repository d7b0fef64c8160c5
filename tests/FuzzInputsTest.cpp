// Every seed of the project file fuzz target, and every input with which the fuzzer once
// found a fault, run through the same round trip in the ordinary test suite.
#include "ProjectRoundTrip.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "Func_Notels.h"

#include <QDir>

namespace {

QStringList InputsIn(const QString& folder) {
    QStringList paths;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

TEST_F(QuillmarkTest, ProjectFileFuzzInputsSurviveTheRoundTrip) {
    const QStringList seeds = InputsIn(QStringLiteral(SOURCE_ROOT_DIR "/fuzz/corpus/project_load"));
    const QStringList found = InputsIn(QStringLiteral(TEST_DATA_DIR "/fuzz/project_load"));
    ASSERT_FALSE(seeds.isEmpty());
    ASSERT_FALSE(found.isEmpty());
    for (const QString& path : seeds + found) {
        const QString failure = roundtrip::Check(
            ReadAll(path), [this] { return int(platform().messages.size()); });
        EXPECT_TRUE(failure.isEmpty()) << path.toStdString() << ": " << failure.toStdString();
    }
}

// Found by the fuzzer: after a file with the id 2147483646, the next new notel took the last
// id and the counter overflowed. New notels must still get ids that no notel has.
TEST_F(QuillmarkTest, NewNotelsGetUnusedIdsWhenTheCounterHasReachedTheTop) {
    ASSERT_TRUE(LoadProjectData("<quillmark><project><notels><notel id=\"1\"/>"
                                "<notel id=\"2147483646\"/><notel id=\"-1\"/>"
                                "</notels></project></quillmark>",
                                QStringLiteral("ids.nxl")));
    AddNotel(0, 0, QString(), QString(), 0, 0, QString(), -1, -1);
    AddNotel(0, 0, QString(), QString(), 0, 0, QString(), -1, -1);
    std::vector<int> ids;
    for (const Notel& n : Project().notels)
        ids.push_back(n.id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2147483646, 0, 2, 3}));
}

} // namespace
