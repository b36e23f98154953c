#include "HttpHead.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace server
{

namespace
{

// Whether the header line at `at` has the name `lowerName` (with its colon);
// `at` is moved past the name.
bool headerNamed(const std::string& head, std::size_t& at, const char* lowerName)
{
    std::size_t i = 0;
    while (lowerName[i] != '\0' && at + i < head.size() &&
           std::tolower(static_cast<unsigned char>(head[at + i])) == lowerName[i])
        ++i;
    if (lowerName[i] != '\0')
        return false;
    at += i;
    return true;
}

// A character of a token: a method or a field name.
bool tokenCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool token(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!tokenCharacter(c))
            return false;
    return true;
}

// "HTTP/" DIGIT "." DIGIT: 0 for 1.x, 505 for another version, 400 for no
// version at all.
int versionProblem(const std::string& version)
{
    if (version.size() != 8 || version.compare(0, 5, "HTTP/") != 0 ||
        std::isdigit(static_cast<unsigned char>(version[5])) == 0 || version[6] != '.' ||
        std::isdigit(static_cast<unsigned char>(version[7])) == 0)
        return 400;
    return version[5] == '1' ? 0 : 505;
}

// method SP request-target SP HTTP-version.
int requestLineProblem(const std::string& line)
{
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos || line.find(' ', second + 1) != std::string::npos ||
        !token(line.substr(0, first)) || second == first + 1)
        return 400;
    for (std::size_t i = first + 1; i < second; ++i)
        if (static_cast<unsigned char>(line[i]) <= ' ' || line[i] == '\x7f')
            return 400;
    return versionProblem(line.substr(second + 1));
}

// field-name ":" OWS field-value OWS, the name a token (so no white space
// before the colon) and no NUL or CR in the value. A line that begins with
// white space is a folded one, which a server must refuse or unfold.
bool headerLineValid(const std::string& line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || !token(line.substr(0, colon)))
        return false;
    return line.find('\0', colon) == std::string::npos &&
           line.find('\r', colon) == std::string::npos;
}

// The methods some resource here answers; any other is refused for all.
bool implementedMethod(const std::string& method)
{
    return method == "GET" || method == "POST";
}

// unreserved / sub-delims, and ":" inside an IP literal's brackets.
bool hostCharacter(char c, bool bracketed)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           (c != '\0' && std::strchr("-._~!$&'()*+,;=", c) != nullptr) || (bracketed && c == ':');
}

// uri-host [ ":" port ] (RFC 3986): an IP literal in brackets or a
// registered name (percent-encoding allowed), then the port's digits;
// empty where the target names no authority.
bool hostValueValid(const std::string& value)
{
    const bool bracketed = !value.empty() && value[0] == '[';
    const std::size_t nameEnd =
        bracketed ? value.find(']') : std::min(value.find(':'), value.size());
    if (nameEnd == std::string::npos || (bracketed && nameEnd == 1))
        return false;
    for (std::size_t at = bracketed ? 1 : 0; at < nameEnd; ++at)
    {
        if (!bracketed && value[at] == '%' && at + 2 < nameEnd &&
            std::isxdigit(static_cast<unsigned char>(value[at + 1])) != 0 &&
            std::isxdigit(static_cast<unsigned char>(value[at + 2])) != 0)
            at += 2;
        else if (!hostCharacter(value[at], bracketed))
            return false;
    }
    const std::size_t portStart = nameEnd + (bracketed ? 1 : 0);
    if (portStart == value.size())
        return true;
    if (value[portStart] != ':')
        return false;
    for (std::size_t at = portStart + 1; at < value.size(); ++at)
        if (std::isdigit(static_cast<unsigned char>(value[at])) == 0)
            return false;
    return true;
}

// The field's value without the white space around it.
std::string fieldValue(const std::string& line, std::size_t at)
{
    std::size_t end = line.size();
    while (at < end && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    while (end > at && (line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    return line.substr(at, end - at);
}

} // namespace

std::size_t headEnd(const std::string& bytes)
{
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
    {
        if (at + 1 < bytes.size() && bytes[at + 1] == '\n')
            return at + 2;
        if (at + 2 < bytes.size() && bytes[at + 1] == '\r' && bytes[at + 2] == '\n')
            return at + 3;
    }
    return std::string::npos;
}

bool bareCarriageReturn(const std::string& bytes, std::size_t size)
{
    for (std::size_t at = bytes.find('\r'); at != std::string::npos && at + 1 < size;
         at = bytes.find('\r', at + 1))
        if (bytes[at + 1] != '\n')
            return true;
    return false;
}

std::string normalisedHead(const std::string& bytes, std::size_t end)
{
    std::string head;
    // The lines up to and with the last one's ending, not the empty line.
    std::size_t last = bytes.rfind('\n', end - 2);
    for (std::size_t i = 0; i <= last && last != std::string::npos; ++i)
    {
        if (bytes[i] == '\r' && i + 1 <= last && bytes[i + 1] == '\n')
            continue;
        if (bytes[i] == '\n')
            head += "\r\n";
        else
            head.push_back(bytes[i]);
    }
    return head;
}

long long contentLength(const std::string& head)
{
    long long length = 0;
    bool lengthSeen = false;
    bool encodingSeen = false;
    for (std::size_t line = head.find("\r\n"); line != std::string::npos;
         line = head.find("\r\n", line))
    {
        line += 2;
        std::size_t at = line;
        if (headerNamed(head, at, "transfer-encoding:"))
            encodingSeen = true;
        if (!headerNamed(head, at, "content-length:"))
            continue;
        if (lengthSeen)
            return -1;
        lengthSeen = true;
        while (at < head.size() && head[at] == ' ')
            ++at;
        std::size_t digits = 0;
        for (; at < head.size() && head[at] >= '0' && head[at] <= '9'; ++at, ++digits)
            if ((length = length * 10 + (head[at] - '0')) > (1LL << 40))
                return -1;
        if (digits == 0 || (at != head.size() && head[at] != '\r'))
            return -1;
    }
    return lengthSeen && encodingSeen ? -1 : length;
}

int headProblem(const std::string& head)
{
    const std::string requestLine = head.substr(0, head.find("\r\n"));
    const int lineProblem = requestLineProblem(requestLine);
    if (lineProblem != 0)
        return lineProblem;
    bool encoded = false;
    int hosts = 0;
    for (std::size_t line = requestLine.size(); line + 2 < head.size();)
    {
        line += 2;
        const std::size_t lineEnd = std::min(head.find("\r\n", line), head.size());
        const std::string text = head.substr(line, lineEnd - line);
        line = lineEnd;
        if (!headerLineValid(text))
            return 400;
        std::size_t at = 0;
        encoded = encoded || headerNamed(text, at, "transfer-encoding:");
        at = 0;
        if (!headerNamed(text, at, "host:"))
            continue;
        // Two of them, or one that names no host, leave which authority the
        // request is for to each reader's guess.
        if (++hosts > 1 || !hostValueValid(fieldValue(text, at)))
            return 400;
    }
    // HTTP/1.0 may leave the field out; from 1.1 on it is required.
    if (hosts == 0 && requestLine.compare(requestLine.size() - 8, 8, "HTTP/1.0") != 0)
        return 400;
    if (!implementedMethod(requestLine.substr(0, requestLine.find(' '))))
        return 501;
    // With a length beside it the request is refused as ambiguous; alone
    // it asks for a body coding this server does not read.
    if (encoded)
        return contentLength(head) < 0 ? 400 : 501;
    return 0;
}

int unendedHeadProblem(const std::string& bytes)
{
    const std::size_t lineEnd = bytes.find('\n');
    if (lineEnd != std::string::npos)
        return 431;
    const std::size_t first = bytes.find(' ');
    if (first == std::string::npos)
        return token(bytes) ? 501 : 400;
    if (!token(bytes.substr(0, first)))
        return 400;
    return bytes.find(' ', first + 1) == std::string::npos ? 414 : 400;
}

const char* refusalStatus(int status)
{
    switch (status)
    {
    case 413:
        return "413 Content Too Large";
    case 414:
        return "414 URI Too Long";
    case 431:
        return "431 Request Header Fields Too Large";
    case 501:
        return "501 Not Implemented";
    case 505:
        return "505 HTTP Version Not Supported";
    default:
        return "400 Bad Request";
    }
}

} // namespace server
