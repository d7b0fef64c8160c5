// Every seed of the fuzz targets, and every input with which a fuzzer once found a fault, run
// through the same checks in the ordinary test suite.
#include "Func_Notels.h"
#include "IniRoundTrip.h"
#include "PictureCheck.h"
#include "ProjectRoundTrip.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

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
        const QString failure =
            roundtrip::Check(ReadAll(path), [this] { return int(platform().messages.size()); });
        EXPECT_TRUE(failure.isEmpty()) << path.toStdString() << ": " << failure.toStdString();
    }
}

TEST_F(QuillmarkTest, IniFuzzInputsSurviveTheRoundTrip) {
    const QStringList seeds = InputsIn(QStringLiteral(SOURCE_ROOT_DIR "/fuzz/corpus/ini"));
    const QStringList found = InputsIn(QStringLiteral(TEST_DATA_DIR "/fuzz/ini"));
    ASSERT_FALSE(seeds.isEmpty());
    ASSERT_FALSE(found.isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& path : seeds + found) {
        const QString failure = iniroundtrip::Check(dir.path(), ReadAll(path));
        EXPECT_TRUE(failure.isEmpty()) << path.toStdString() << ": " << failure.toStdString();
    }
}

TEST_F(QuillmarkTest, PictureFuzzInputsGiveNoPictureOrASoundOne) {
    const QStringList seeds = InputsIn(QStringLiteral(SOURCE_ROOT_DIR "/fuzz/corpus/picture"));
    const QStringList found = InputsIn(QStringLiteral(TEST_DATA_DIR "/fuzz/picture"));
    ASSERT_FALSE(seeds.isEmpty());
    for (const QString& path : seeds + found) {
        const QString failure = picturecheck::Check(ReadAll(path));
        EXPECT_TRUE(failure.isEmpty()) << path.toStdString() << ": " << failure.toStdString();
    }
}

// Found by the fuzzer: INI texts that begin like the UTF-8 mark. A Latin-1 document whose first
// key is named "ï»¿..." was written so that it read back as UTF-8 without those characters,
// and a second mark after the first was dropped on reading.
TEST_F(QuillmarkTest, IniTextsBeginningLikeTheUtf8MarkReadBackUnchanged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* bytes;
        QString key;
    } cases[] = {
        {"\n\xEF\xBB\xBFkey=1\r\n", QStringLiteral("\u00EF\u00BB\u00BFkey")},
        {"\xEF\xBB\xBF\xEF\xBB\xBFkey=1\r\n", QChar(0xFEFF) + QStringLiteral("key")},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("mark.ini"));
        ASSERT_TRUE(WriteAll(path, c.bytes));
        IniFile ini;
        ASSERT_TRUE(ini.OpenForReading(path));
        ASSERT_TRUE(ini.FirstKey());
        ASSERT_TRUE(ini.NextKey());
        EXPECT_EQ(ini.KeyName(), c.key);
        const QByteArray written = ini.DocumentBytes();
        ASSERT_TRUE(WriteAll(path, written));
        ASSERT_TRUE(ini.OpenForReading(path));
        ASSERT_TRUE(ini.FirstKey());
        ASSERT_TRUE(ini.NextKey());
        EXPECT_EQ(ini.KeyName(), c.key);
        EXPECT_EQ(ini.DocumentBytes(), written);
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
