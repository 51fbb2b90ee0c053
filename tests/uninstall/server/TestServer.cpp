// A component server for the tests: unregistering it appends a line to the file named
// by ZOR_TEST_SERVER_RECORD.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int32_t DllUnregisterServer() {
    const char* Record = std::getenv("ZOR_TEST_SERVER_RECORD");
    if (!Record) {
        return -1;
    }
    std::FILE* File = std::fopen(Record, "a");
    if (!File) {
        return -1;
    }
    std::fputs("unregistered\n", File);
    std::fclose(File);
    return 0;
}
