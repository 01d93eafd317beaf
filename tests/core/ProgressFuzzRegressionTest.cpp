#include "ProgressReadBack.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{
// Record files that the record's fuzzer kept: each opens, or is set aside or refused with a
// message, and reads and takes a review without a fault.
TEST(ProgressFuzzRegression, EveryKeptRecordFileReadsOrIsRefused)
{
    int checked = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(ORVANTA_TEST_DATA) + "/progress-fuzz"))
    {
        EXPECT_EQ(ProgressReadBackFault(TTempFolder::Read(file.path().string())), "")
            << file.path();
        ++checked;
    }
    EXPECT_GT(checked, 0);
}
} // namespace
