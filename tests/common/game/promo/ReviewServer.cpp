/*
 * Starts a server with a chosen review reply and reads back what was posted to it. The bodies come
 * from a text file in the server's catalogue folder, and parsedByPython() hands one of them to a
 * Python script and collects the decoded pairs. Hex carries the bytes both ways between the two
 * programs.
 */
#include "ReviewServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace promotest
{

// The folders are declared before server_, so their paths exist when it starts and they outlive
// it.
ReviewServer::ReviewServer(const std::string& reply)
    : server_(accounts_.path().string(),
              {"--catalogue", catalogue_.path().string(), "--review-reply", reply})
{
}

// Reads the file afresh on each call; while it does not exist the result is empty.
std::vector<std::string> ReviewServer::bodies() const
{
    std::vector<std::string> lines;
    std::ifstream in(catalogue_.path() / "reviews.txt");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

namespace
{

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes)
    {
        // Without the unsigned cast a byte such as 0xC3 could be negative and index before the
        // table; here it gives "c3".
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

std::string unhex(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace

Pairs parsedByPython(const std::string& body)
{
    // The body goes in as hex and each pair comes back as hex, so that no
    // byte of either is taken for shell or line syntax.
    const std::string program =
        "import sys, urllib.parse\n"
        "body = bytes.fromhex(sys.argv[1]).decode(\"ascii\")\n"
        "for k, v in urllib.parse.parse_qsl(body, keep_blank_values=True, strict_parsing=True,"
        " encoding=\"utf-8\", errors=\"strict\"):\n"
        "    print(\"k\" + k.encode().hex(), \"v\" + v.encode().hex())\n";
    testsupport::TempDir folder;
    const auto script = folder.path() / "parse.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before python3 opens it.
    std::ofstream(script) << program;
    Pairs pairs;
    std::FILE* pipe =
        ::popen(("python3 " + script.string() + " " + hex(body) + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
    {
        ADD_FAILURE() << "cannot start python3";
        return pairs;
    }
    std::string output;
    char chunk[512];
    while (std::fgets(chunk, sizeof(chunk), pipe) != nullptr)
        output += chunk;
    const int status = ::pclose(pipe);
    if (status != 0)
    {
        ADD_FAILURE() << "parse_qsl refused the body: " << output;
        return pairs;
    }
    std::istringstream lines(output);
    // The "k" and "v" prefixes keep blank fields visible to >>: "a=" arrives as "k61 v", and
    // substr(1) turns the lone "v" into an empty value.
    for (std::string key, value; lines >> key >> value;)
        pairs.emplace_back(unhex(key.substr(1)), unhex(value.substr(1)));
    return pairs;
}

} // namespace promotest
