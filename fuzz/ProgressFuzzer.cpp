#include "ProgressReadBack.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Any bytes as the record's file open, or are set aside or refused with a message, and what
// reads from them is a usable state; a review on them reads back and is taken back exactly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string fault =
        ProgressReadBackFault(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty())
    {
        std::fprintf(stderr, "record read back: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
