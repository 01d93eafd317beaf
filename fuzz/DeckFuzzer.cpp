#include "DeckRoundTrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Any bytes parse; writing the sections and parsing that text again gives the same sections,
// and the cards read in one walk are those read one by one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string fault = DeckRoundTripFault(bytes);
    if (!fault.empty())
    {
        std::fprintf(stderr, "parse-write-parse disagrees: %s\n", fault.c_str());
        std::abort();
    }
    fault = CardExtractionFault(bytes);
    if (!fault.empty())
    {
        std::fprintf(stderr, "cards read in one walk differ: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
