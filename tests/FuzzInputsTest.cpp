// Every seed of the project file fuzz target, and every input with which the fuzzer once
// found a fault, run through the same round trip in the ordinary test suite.
#include "ProjectRoundTrip.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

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

} // namespace
