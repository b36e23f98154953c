/*
 * Builds per-test output paths from the name of the running test.
 */
#include "KeptPicture.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport
{

std::filesystem::path keptFolder()
{
    // Null outside a running test, as in global set-up; such files share the "no-test" folder.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "no-test";
    std::replace(name.begin(), name.end(), '/', '_');
    const std::filesystem::path folder = binDir().parent_path() / "screenshots" / name;
    std::error_code ec;
    // A failure does not throw; the path is returned all the same.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::string keptPicture(const std::string& name)
{
    const std::filesystem::path picture =
        keptFolder() / (std::filesystem::path(name).filename().string() + ".png");
    std::error_code ec;
    // A picture left by an earlier run cannot pass for this one's.
    std::filesystem::remove(picture, ec);
    return picture.string();
}

} // namespace testsupport
