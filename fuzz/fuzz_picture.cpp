// Fuzzing the picture decoder (PNG, JPEG, ICO, BMP): any bytes give no picture or a sound one
// (PictureCheck.h), without a crash, a hang, a leak or undefined behaviour.
#include "PictureCheck.h"
#include "QuietPlatform.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallPlatform(std::make_unique<QuietPlatform>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString failure =
        picturecheck::Check(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "picture broken: %s\n", qPrintable(failure));
        std::abort();
    }
    return 0;
}
