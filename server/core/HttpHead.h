// The reading of an HTTP/1.x request head as RFC 9112 has it: where it
// ends, its lines made uniform, its body's length, and what in its form
// must be refused before anything acts on it.
#pragma once

#include <cstddef>
#include <string>

namespace server
{

// Where the head of the request in `bytes` ends: the index just past the
// empty line, or npos when it has not come whole. Lines may end in CR LF or,
// as HTTP/1.1 lets a reader accept, a bare LF.
std::size_t headEnd(const std::string& bytes);
// Whether the first `size` bytes hold a CR that is not followed by LF: a
// line ended that way would be read differently by another reader, and
// must be refused, never waited past.
bool bareCarriageReturn(const std::string& bytes, std::size_t size);
// The head's lines (without the empty line) with every line ending made
// CR LF.
std::string normalisedHead(const std::string& bytes, std::size_t end);
// The value of "Content-Length" in a request head: 0 when there is none,
// -1 when it is no decimal number.
// -1 too when the head has two of them, or one beside "Transfer-Encoding":
// a request has one length, or a proxy and this server could read
// different bodies from one stream.
long long contentLength(const std::string& head);
// 0 for a head (normalised) of a form this server reads, else the status
// to refuse it with: 400 for a malformed request line or header line
// (white space before a colon, no colon, a folded line, a NUL or a bare CR
// in a value), for two "Host" fields, one whose value is no host[:port],
// or none in a request of HTTP/1.1 (HTTP/1.0 may leave it out); 501 for a
// method other than GET and POST or a transfer coding (no chunked body is
// read here); 505 for a version other than HTTP/1.x.
int headProblem(const std::string& head);
// The status for request bytes that have not ended their head within the
// longest one read: 414 while the request line is still in its target, 431
// once the line has ended (the header fields are too long), 501 for a
// method longer than any implemented, 400 for bytes that are no request
// line.
int unendedHeadProblem(const std::string& bytes);
// The status line's text after "HTTP/1.1 " for the statuses the reader
// refuses with.
const char* refusalStatus(int status);

} // namespace server
