// A save record pointed at a temporary folder, with helpers to read and
// write the file's raw bytes.
#pragma once

#include "TestSupport.h"
#include "save/record.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The record is a single object shared by the whole test program, so SetUp() clears what an
// earlier test may have left in it. The test framework makes a new fixture for each test, and with
// it a new folder.
class SaveFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = folder.file("tennis_iphone_record.sav");
        saved().setFilePath(path);
        saved().setSyncToDisk(false);
        saved().setStopBeforeRename(false);
        saved().setMatchLink(nullptr);
        saved().career() = CareerState();
    }
    void TearDown() override
    {
        saved().setFilePath(std::string());
        saved().setStopBeforeRename(false);
        saved().setMatchLink(nullptr);
    }

    static record& saved() { return record::getInstance(); }

    // Reads the file afresh at each call; a file that is missing or cannot be opened gives an
    // empty vector.
    std::vector<std::uint8_t> bytes() const
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void writeBytes(const std::vector<std::uint8_t>& content) const
    {
        // Truncation matters when the new content is shorter: no tail of the old file remains.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
    }
    // Reads four bytes, lowest first: 2C 01 00 00 gives 300 and FF FF FF FF gives -1. The offset
    // plus 3 must lie inside the vector.
    static std::int32_t wordAt(const std::vector<std::uint8_t>& b, std::size_t offset)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(b.at(offset)) |
                                         static_cast<std::uint32_t>(b[offset + 1]) << 8 |
                                         static_cast<std::uint32_t>(b[offset + 2]) << 16 |
                                         static_cast<std::uint32_t>(b[offset + 3]) << 24);
    }

    testsupport::TempDir folder;
    std::string path;
};
