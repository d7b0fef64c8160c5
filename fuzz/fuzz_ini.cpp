// Fuzzing the INI reader and writer: any bytes must survive the round trip of IniRoundTrip.h
// without a crash, a hang, a leak or undefined behaviour.
#include "IniRoundTrip.h"
#include "QuietPlatform.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>

namespace {
QTemporaryDir* gFolder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallPlatform(std::make_unique<QuietPlatform>());
    // Every input is written to a file and read back: in memory where there is a place for
    // it, since each write is synced to the disk.
    const QString shm = QStringLiteral("/dev/shm");
    gFolder = QFileInfo(shm).isWritable()
                  ? new QTemporaryDir(shm + QStringLiteral("/fuzz_ini-XXXXXX"))
                  : new QTemporaryDir;
    return gFolder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString failure = iniroundtrip::Check(
        gFolder->path(), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "round trip broken: %s\n", qPrintable(failure));
        std::abort();
    }
    return 0;
}
