// Helpers of the review tests: tennis-server with a review answer of the
// test's choosing, and the posted bodies read back through Python's own form
// decoder, so the client's encoding is judged by an independent reader.
#pragma once

#include "OnlineFixtures.h"
#include "TestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace promotest
{

using Pairs = std::vector<std::pair<std::string, std::string>>;

class ReviewServer
{
public:
    // `reply`: "200", "500", "never"...
    explicit ReviewServer(const std::string& reply = "200");
    int port() const { return server_.port(); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }
    // The bodies received so far, one per review.
    std::vector<std::string> bodies() const;

private:
    testsupport::TempDir accounts_;
    testsupport::TempDir catalogue_;
    onlinetest::ServerProcess server_;
};

// urllib.parse.parse_qsl of the body (strict, blanks kept); empty with a
// test failure when Python refuses it.
Pairs parsedByPython(const std::string& body);

} // namespace promotest
