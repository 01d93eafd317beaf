#include "ImportRoundTrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifndef IMPORT_FUZZ_FILE_NAME
#error "IMPORT_FUZZ_FILE_NAME names the file the bytes stand for"
#endif
// A reader named here reads every input, not only those that look like its format.
#ifndef IMPORT_FUZZ_FORMAT
#define IMPORT_FUZZ_FORMAT ""
#endif

// Any bytes either are refused with a message or give a deck that reads back as its cards.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string fault =
        ImportRoundTripFault(bytes, IMPORT_FUZZ_FILE_NAME, IMPORT_FUZZ_FORMAT);
    if (!fault.empty())
    {
        std::fprintf(stderr, "import round trip: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
