// Fuzzing the project file reader and writer: any bytes must survive the round trip of
// ProjectRoundTrip.h without a crash, a hang, a leak or undefined behaviour.
#include "ProjectRoundTrip.h"
#include "QuietPlatform.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallPlatform(std::make_unique<QuietPlatform>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString failure =
        roundtrip::Check(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                         [] { return QuietPlatform::messages; });
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "round trip broken: %s\n", qPrintable(failure));
        std::abort();
    }
    return 0;
}
