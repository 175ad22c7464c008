#pragma once

#include <cstddef>
#include <cstdint>

// The libFuzzer entry points every target defines; the corpus driver calls them too.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Stops the process with the message when an invariant of the target is broken, so that
// libFuzzer records the input as a finding.
[[noreturn]] void fuzz_failure(const char* what);

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzz_failure(#condition);                                                              \
    } while (false)
