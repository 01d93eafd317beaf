#include "ImportRoundTrip.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{
// Inputs that the import fuzzers kept, read as the file each fuzzer names them, or by the reader
// it forces on them: each is refused with a message or gives a deck that reads back as its cards.
TEST(ImportFuzzRegression, EveryKeptInputIsRefusedOrReadsBack)
{
    int checked = 0;
    const std::pair<const char*, const char*> fuzzers[] = {{"csv", "/tmp/fuzz.csv"},
                                                           {"kvtml", "/tmp/fuzz.kvtml"},
                                                           {"anki", "/tmp/fuzz.txt"},
                                                           {"mnemosyne", "/tmp/fuzz.txt"}};
    for (const auto& [format, fileName] : fuzzers)
        for (const auto& file : std::filesystem::directory_iterator(std::string(ORVANTA_TEST_DATA) +
                                                                    "/import-fuzz/" + format))
        {
            const std::string bytes = TTempFolder::Read(file.path().string());
            EXPECT_EQ(ImportRoundTripFault(bytes, fileName, format), "") << file.path();
            ++checked;
        }
    EXPECT_GT(checked, 0);
}
} // namespace
