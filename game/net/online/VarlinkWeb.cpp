// The six web script functions of the online client: request records, their
// blob, the reply tokens and the leaderboard readers.
#include "Varlink.h"

#include "TextField.h"
#include "XHttp.h"
#include "net/wire/BlobCodec.h"
#include "net/wire/OnlineErrors.h"
#include "net/wire/VLApi.h"

#include <cstdio>
#include <cstring>

namespace
{

// Each code goes out in the record's f field, and the reply has to repeat it in its second field
// to be accepted.
constexpr int kLogin = 15;
constexpr int kRegister = 11;
constexpr int kCountry = 53;
constexpr int kScore = 0;
constexpr int kBoard = 12;
constexpr int kBoardAround = 13;
constexpr int kQuerySize = 1025;
// More extra values than any board asks for: keeps every entry's arrays
// small whatever the caller passes.
constexpr int kMaxExtraCount = 16;

// The bar separates the fields of a record, so a value containing one would shift or add fields:
// the name "a|p|b" would bring its own p field.
bool holdsBar(const char* text)
{
    return text != nullptr && std::strchr(text, '|') != nullptr;
}

// The record's length, or -1 when it does not fit its buffer.
template <class... Values>
int formatRecord(char (&record)[Varlink::kRecordSize], const char* format, Values... values)
{
    // snprintf returns the length that the whole text needs, so a value equal to the buffer size
    // or above means that the text was cut.
    const int length = std::snprintf(record, sizeof(record), format, values...);
    return length >= 0 && length < static_cast<int>(sizeof(record)) ? length : -1;
}

} // namespace

// Encodes a record as the b parameter of a GET request and starts it. The caller passes
// formatRecord()'s result on unchecked, because -1 is refused here. The outcome is kBadReply for a
// record that was not sent and -100 while the request is open.
bool Varlink::sendRecord(const char* record, int length, const char* logRecord, bool logQuery)
{
    char query[kQuerySize];
    // The third byte is the closing zero; the blob is written from offset 2 and takes its place.
    VL_API_MEMCPY(query, "b=", 3);
    // A record whose blob or request would not fit is not sent at all: a cut
    // one would reach the script as another request.
    if (length < 0 || blob::encode(record, length, query + 2, kQuerySize - 2) < 0)
    {
        VL_DEBUG_OUT("Varlink: request record too long\n");
        m_lastErrorCode = online_error::kBadReply;
        return false;
    }
    if (logRecord != nullptr)
        VL_DEBUG_OUT("Varlink: record %s\n", logRecord);
    if (logQuery)
        VL_DEBUG_OUT("Varlink: query %s\n", query);
    // Set before sending, so that a failed start can still replace it with kBadReply. Otherwise it
    // stays until the matching handler writes an outcome.
    m_lastErrorCode = -100;
    // Without a web URL the channel sends nothing and the outcome stays.
    if (m_webURL == nullptr)
        return m_http->sendByGet(m_webURL, query);
    if (!m_http->sendByGet(m_webURL, query))
    {
        m_lastErrorCode = online_error::kBadReply;
        return false;
    }
    return true;
}

void Varlink::sendLogin(const char* user, const char* password)
{
    // A new login starts at its first phase: an acceptance left from an
    // earlier one (a logout while the matchmaking link was already down)
    // would read this login's reply as a country reply.
    m_loginAccepted = false;
    // A null argument keeps the value stored earlier, so a login can be repeated without passing
    // the name and password again.
    if (user != nullptr)
        copyCut(m_userName, kUserNameSize, user);
    if (password != nullptr)
        copyCut(m_password, kPasswordSize, password);
    // Checks the stored copies and not the arguments, since these are what goes into the record,
    // including values kept from before.
    if (holdsBar(m_userName) || holdsBar(m_password))
    {
        m_lastErrorCode = online_error::kBadReply;
        return;
    }
    char record[kRecordSize];
    const int length =
        formatRecord(record, "f|%d|i|%d|u|%s|p|%s|", kLogin, m_gameId, m_userName, m_password);
    // The name between brackets, so that a stray space shows in the log.
    VL_DEBUG_OUT("Varlink::sendLogin() user [%s]\n", m_userName);
    // Carries the password: neither the record nor its blob is logged.
    sendRecord(record, length, nullptr, false);
}

// Stores the passed values, keeping the earlier one for each null text, and sends them as one
// record. handleRegister() later compares the name in the reply with the m_userName stored here.
void Varlink::sendRegister(const char* user, const char* password, const char* country,
                           const char* email, int emailFlag)
{
    if (user != nullptr)
        copyCut(m_userName, kUserNameSize, user);
    if (password != nullptr)
        copyCut(m_password, kPasswordSize, password);
    if (country != nullptr)
        copyCut(m_country, kCountrySize, country);
    if (email != nullptr)
        copyCut(m_email, kEmailSize, email);
    m_emailFlag = emailFlag;
    if (holdsBar(m_userName) || holdsBar(m_password) || holdsBar(m_country) || holdsBar(m_email))
    {
        m_lastErrorCode = online_error::kBadReply;
        return;
    }
    char record[kRecordSize];
    // The flag goes out as 0 or 1 only: a value of 5 is sent as 1.
    const int length =
        formatRecord(record, "f|%d|i|%d|u|%s|p|%s|e|%s|c|%s|ef|%d|", kRegister, m_gameId,
                     m_userName, m_password, m_email, m_country, m_emailFlag != 0 ? 1 : 0);
    sendRecord(record, length, nullptr, false);
}

// Used on its own and as the second phase of a login, when handleLogin() finds that the profile
// file is not current. The record holds no password or account key, so both it and its query are
// logged.
void Varlink::sendGetCountry()
{
    if (holdsBar(m_userName))
    {
        m_lastErrorCode = online_error::kBadReply;
        return;
    }
    char record[kRecordSize];
    const int length = formatRecord(record, "f|%d|i|%d|u|%s|nf|0|", kCountry, m_gameId, m_userName);
    sendRecord(record, length, record, true);
}

// A negative l leaves its field out. With l 3, t 0 and score 500 the record ends in
// "l|3|t|0|s|500|"; with l -1 it ends in "t|0|s|500|".
void Varlink::sendHighscore(int score, int l, int t)
{
    if (holdsBar(m_accountKey))
    {
        m_lastErrorCode = online_error::kBadReply;
        return;
    }
    char record[kRecordSize];
    char masked[kRecordSize];
    int length;
    // The account key stands for the player's login: the log shows it masked.
    if (l >= 0)
    {
        length = formatRecord(record, "f|%d|i|%d|u|%s|l|%d|t|%d|s|%d|", kScore, m_gameId,
                              m_accountKey, l, t, score);
        // Repeats the format above with only the key replaced, so the two must be changed together
        // or the log will show something other than what was sent.
        formatRecord(masked, "f|%d|i|%d|u|%s|l|%d|t|%d|s|%d|", kScore, m_gameId, "****", l, t,
                     score);
    }
    else
    {
        length = formatRecord(record, "f|%d|i|%d|u|%s|t|%d|s|%d|", kScore, m_gameId, m_accountKey,
                              t, score);
        formatRecord(masked, "f|%d|i|%d|u|%s|t|%d|s|%d|", kScore, m_gameId, "****", t, score);
    }
    // The query is kept out of the log because its blob contains the unmasked key.
    sendRecord(record, length, masked, false);
}

// Stops a running request, empties the board and asks for a new one; handleRankGet() reads the
// answer.
void Varlink::sendRankGet(int l, int p, int t, int extraCount)
{
    m_http->Cancel();
    if (holdsBar(m_accountKey))
    {
        m_lastErrorCode = online_error::kBadReply;
        return;
    }
    char record[kRecordSize];
    int length =
        formatRecord(record, "f|%d|i|%d|u|%s|p|%d|t|%d|", kBoard, m_gameId, m_accountKey, p, t);
    if (length >= 0 && l >= 0)
    {
        // Writes over the closing zero of the first part. The combined length must stay below the
        // buffer size, otherwise -1 makes sendRecord() refuse the whole record.
        const int more = std::snprintf(record + length, sizeof(record) - length, "l|%d|", l);
        length = more >= 0 && length + more < static_cast<int>(sizeof(record)) ? length + more : -1;
    }
    clearLeaderboard();
    // Set after the clearing, which carries the old count over. The count is not sent to the
    // script: it tells the reader how many extra fields each entry of the reply has.
    m_board.extraCount = extraCount;
    sendRecord(record, length, nullptr, false);
}

// Same steps as sendRankGet() with the other code. Its reply has a different layout, so it must be
// read through handleRankGetAroundPlayer().
void Varlink::sendRankGetAroundPlayer(int l, int p, int t, int extraCount)
{
    m_http->Cancel();
    if (holdsBar(m_accountKey))
    {
        m_lastErrorCode = online_error::kBadReply;
        return;
    }
    char record[kRecordSize];
    int length = formatRecord(record, "f|%d|i|%d|u|%s|p|%d|t|%d|", kBoardAround, m_gameId,
                              m_accountKey, p, t);
    if (length >= 0 && l >= 0)
    {
        const int more = std::snprintf(record + length, sizeof(record) - length, "l|%d|", l);
        length = more >= 0 && length + more < static_cast<int>(sizeof(record)) ? length + more : -1;
    }
    clearLeaderboard();
    m_board.extraCount = extraCount;
    sendRecord(record, length, nullptr, false);
}

// --- Reply tokens --------------------------------------------------------------

void Varlink::StartResponseParser(const char* text)
{
    // Keeps only the pointer, so the text must stay alive and unchanged until the last token has
    // been read.
    m_cursor = text;
}

// Returns the next field in m_token, which the following call overwrites. "f|15|r|s|" gives "f",
// "15", "r" and "s", then empty strings, so an empty field looks the same as the end of the text.
const char* Varlink::GetNextResponseToken()
{
    m_token[0] = '\0';
    if (m_cursor == nullptr || *m_cursor == '\0')
        return m_token;
    int length = 0;
    while (m_cursor[length] != '\0' && m_cursor[length] != '|')
        ++length;
    const int kept = length < kTokenSize - 1 ? length : kTokenSize - 1;
    VL_API_MEMCPY(m_token, m_cursor, kept);
    m_token[kept] = '\0';
    // Moves on by the full length even when the copy was cut, so the next token still begins at
    // the next field.
    m_cursor += length;
    if (*m_cursor == '|')
        ++m_cursor;
    return m_token;
}

int Varlink::GetNextResponseIntToken()
{
    return VL_API_ATOI(GetNextResponseToken());
}

// Consumes the token whether or not it matches, so a failed test cannot be repeated with another
// text.
bool Varlink::IsNextResponseStringToken(const char* text)
{
    const char* token = GetNextResponseToken();
    return text != nullptr && VL_API_STRCMP(token, text) == 0;
}

bool Varlink::IsNextResponseIntToken(int value)
{
    return GetNextResponseIntToken() == value;
}

// Reads a field by its index, counted from 0, without moving the token cursor. The output buffer
// must hold kValueSize bytes and comes back empty for a null text.
void Varlink::getValue(const char* text, char* output, int index)
{
    output[0] = '\0';
    if (text != nullptr)
        VL_API_PARSE_DATA(text, output, kValueSize, index, '|');
}

// Accepts the head "f|CODE|r|s|" and leaves the cursor behind it, so the caller can read on. With
// 'e' in place of 's' the next number becomes the outcome. On success m_lastErrorCode is not
// touched; the caller sets 0 once the rest is read.
bool Varlink::VerifyHttpRequest(const char* text, int code)
{
    StartResponseParser(text);
    if (IsNextResponseStringToken("f") && IsNextResponseIntToken(code) &&
        IsNextResponseStringToken("r"))
    {
        const char* kind = GetNextResponseToken();
        if (VL_API_STRCMP(kind, "s") == 0)
            return true;
        if (VL_API_STRCMP(kind, "e") == 0)
        {
            m_lastErrorCode = GetNextResponseIntToken();
            return false;
        }
    }
    m_lastErrorCode = online_error::kBadReply;
    return false;
}

// --- Handle operations -----------------------------------------------------------

bool Varlink::replyReady()
{
    // No request was ever started (no web URL): the outcome stays as it is.
    if (m_http->getSocket()->getRunState() == XSocket::RUN_IDLE)
        return false;
    // Moves the request forward, so the handlers have to be called repeatedly. A running or failed
    // request returns false and leaves the outcome alone.
    m_http->UpdateRequest();
    if (m_http->IsInProgress() || m_http->IsErrorOccurred())
        return false;
    if (m_http->GetResponse() == nullptr)
    {
        m_lastErrorCode = online_error::kBadReply;
        return false;
    }
    return true;
}

// Runs a login in up to two phases. The first reply brings the account key; if the profile file is
// not current, a country request follows, and later calls take the first branch until it is done.
void Varlink::handleLogin()
{
    if (m_loginAccepted)
    {
        handleGetCountry();
        // Saves only once the country has arrived, because an outcome of 0 is written by
        // handleGetCountry() after its reply was read.
        if (m_lastErrorCode == 0 && !m_http->IsInProgress() && !m_http->IsErrorOccurred())
            SaveProfile();
        return;
    }
    if (!replyReady() || !VerifyHttpRequest(m_http->GetResponse(), kLogin))
        return;
    if (!IsNextResponseStringToken("u"))
    {
        m_lastErrorCode = online_error::kBadReply;
        return;
    }
    copyCut(m_accountKey, kAccountKeySize, GetNextResponseToken());
    m_loginAccepted = true;
    if (profileFileIsCurrent())
    {
        SaveProfile();
        // With a current profile file the login ends here, without a second request.
        m_lastErrorCode = 0;
    }
    else
        sendGetCountry();
}

// Success needs the script to repeat the registered name exactly; a well-formed reply for another
// name gives kBadReply.
void Varlink::handleRegister()
{
    if (!replyReady())
        return;
    if (!VerifyHttpRequest(m_http->GetResponse(), kRegister))
    {
        // The script names the taken name; the menu shows its own text.
        if (m_lastErrorCode == online_error::kNameTaken && IsNextResponseStringToken("u"))
            GetNextResponseToken();
        return;
    }
    if (!IsNextResponseStringToken("u") || VL_API_STRCMP(GetNextResponseToken(), m_userName) != 0)
    {
        m_lastErrorCode = online_error::kBadReply;
        return;
    }
    m_lastErrorCode = 0;
}

void Varlink::handleGetCountry()
{
    if (!replyReady() || !VerifyHttpRequest(m_http->GetResponse(), kCountry))
        return;
    // Skips one token unchecked; the country is the token after it.
    GetNextResponseToken();
    copyCut(m_country, kCountrySize, GetNextResponseToken());
    m_lastErrorCode = 0;
}

void Varlink::handleHighscore()
{
    if (!replyReady() || !VerifyHttpRequest(m_http->GetResponse(), kScore))
        return;
    m_lastErrorCode = 0;
}

// Reads the reply by field index instead of the cursor: 0 is "f", 1 the code, 3 the result and,
// after an error, 4 its number. Field 2 is not looked at.
void Varlink::handleRank(int code, bool aroundPlayer)
{
    if (!replyReady())
        return;
    const char* reply = m_http->GetResponse();
    char field[kValueSize];
    getValue(reply, field, 0);
    // Kept in a variable because the next getValue() reuses the same buffer.
    const bool headed = VL_API_STRCMP(field, "f") == 0;
    getValue(reply, field, 1);
    // These texts repeat the values of kBoard and kBoardAround and must change with them.
    if (!headed || VL_API_STRCMP(field, code == kBoard ? "12" : "13") != 0)
    {
        m_lastErrorCode = online_error::kBadReply;
        return;
    }
    getValue(reply, field, 3);
    if (VL_API_STRCMP(field, "s") == 0)
    {
        if (aroundPlayer)
            processRankingAroundPlayerData(reply);
        else
            processLeaderboardData(reply);
        m_lastErrorCode = 0;
    }
    else if (VL_API_STRCMP(field, "e") == 0)
    {
        getValue(reply, field, 4);
        m_lastErrorCode = VL_API_ATOI(field);
    }
    else
        m_lastErrorCode = online_error::kBadReply;
}

void Varlink::handleRankGet()
{
    handleRank(kBoard, false);
}

void Varlink::handleRankGetAroundPlayer()
{
    handleRank(kBoardAround, true);
}

// --- Leaderboard -----------------------------------------------------------------

void Varlink::clearLeaderboard()
{
    // Each name is released with VL_API_FREE and each extras array with delete[], matching how
    // readBoard() made them.
    if (m_board.entryCount > 0)
        for (int i = 0; i < m_board.entryCount; ++i)
        {
            VL_API_FREE(m_board.names[i]);
            delete[] m_board.extras[i];
        }
    delete[] m_board.names;
    delete[] m_board.positions;
    delete[] m_board.scores;
    delete[] m_board.extras;
    delete[] m_board.ownExtras;
    // The extra count outlives the reset: the request stores it, and the reply is read only after
    // this method has run again.
    const int extraCount = m_board.extraCount;
    m_board = Leaderboard{};
    m_board.extraCount = extraCount;
}

// Fills the board from the field at index first on, each entry being position, name, score and
// then its extra values. The callers must have limited extraCount to 0 up to kMaxExtraCount, which
// also keeps the divisor below at 3 or more.
void Varlink::readBoard(const char* reply, int first)
{
    int bars = 0;
    for (const char* c = reply; *c != '\0'; ++c)
        bars += *c == '|' ? 1 : 0;
    const int extras = m_board.extraCount;
    // "f|12|r|s|n|1|A|500|2|B|400" has 10 bars; with first 5 and no extras this gives (10 - 5 + 1)
    // / 3 = 2 entries. A closing bar makes it 7 / 3, still 2, and an incomplete last entry is
    // dropped.
    const int count = (bars - first + 1) / (3 + extras);
    m_board.entryCount = count > 0 ? count : 0;
    if (count <= 0)
        return;
    m_board.names = new char*[count];
    m_board.positions = new int[count];
    m_board.scores = new int[count];
    m_board.extras = new int*[count];
    char field[kValueSize];
    for (int k = 0; k < count; ++k)
    {
        // With first 5 and 2 extra values an entry takes 5 fields, so the second one begins at
        // field 10.
        const int at = first + k * (3 + extras);
        getValue(reply, field, at);
        m_board.positions[k] = VL_API_ATOI(field);
        getValue(reply, field, at + 1);
        // Needs its own copy, since field is overwritten by the next read.
        m_board.names[k] = VL_API_STRNEW(field);
        getValue(reply, field, at + 2);
        m_board.scores[k] = VL_API_ATOI(field);
        m_board.extras[k] = extras > 0 ? new int[extras] : nullptr;
        for (int e = 0; e < extras; ++e)
        {
            getValue(reply, field, at + 3 + e);
            m_board.extras[k][e] = VL_API_ATOI(field);
        }
    }
}

// Field 4 says whether the player's own result comes first. After "y", fields 5 and 7 hold its
// position and score, followed by the extra values; after "n" the entries begin at once. Another
// mark leaves the board without entries.
void Varlink::processLeaderboardData(const char* reply)
{
    clearLeaderboard();
    if (reply == nullptr)
        return;
    // Checked before any array is sized by it; a count out of range is treated as 0.
    if (m_board.extraCount < 0 || m_board.extraCount > kMaxExtraCount)
        m_board.extraCount = 0;
    const int extras = m_board.extraCount;
    char field[kValueSize];
    getValue(reply, field, 4);
    int first;
    if (VL_API_STRCMP(field, "y") == 0)
    {
        getValue(reply, field, 5);
        m_board.ownPosition = VL_API_ATOI(field);
        getValue(reply, field, 7);
        m_board.ownScore = VL_API_ATOI(field);
        if (m_board.ownPosition < 0)
        {
            // A negative position means that the player has no result, so position and score both
            // become kNoScore and no extras are read.
            m_board.ownPosition = kNoScore;
            m_board.ownScore = kNoScore;
        }
        else if (extras > 0)
        {
            m_board.ownExtras = new int[extras];
            for (int e = 0; e < extras; ++e)
            {
                getValue(reply, field, 8 + e);
                m_board.ownExtras[e] = VL_API_ATOI(field);
            }
        }
        // The own block is skipped in full even when it held no result: with 2 extra values the
        // entries begin at field 10.
        first = 8 + extras;
    }
    else if (VL_API_STRCMP(field, "n") == 0)
        first = 5;
    else
        return;
    readBoard(reply, first);
}

// This reply has no mark and no own block, so its entries begin at field 4, right after the
// result.
void Varlink::processRankingAroundPlayerData(const char* reply)
{
    clearLeaderboard();
    if (reply == nullptr)
        return;
    if (m_board.extraCount < 0 || m_board.extraCount > kMaxExtraCount)
        m_board.extraCount = 0;
    readBoard(reply, 4);
}

// An empty board gives -1 and not 0, so callers must not use the result as a plain count.
int Varlink::getLeaderboardSize() const
{
    return m_board.entryCount > 0 ? m_board.entryCount : -1;
}

// The name still belongs to the board: the pointer is valid only until the next
// clearLeaderboard(), which runs with a new board request and again when its reply is read.
const char* Varlink::getLeaderboardEntryPlayerName(int index) const
{
    return index >= 0 && index < m_board.entryCount ? m_board.names[index] : nullptr;
}

int Varlink::getLeaderboardEntryPlayerPosition(int index) const
{
    return index >= 0 && index < m_board.entryCount ? m_board.positions[index] : -1;
}

int Varlink::getLeaderboardEntryPlayerScore(int index) const
{
    return index >= 0 && index < m_board.entryCount ? m_board.scores[index] : kNoScore;
}

int Varlink::getLeaderboardEntryExtraValue(int index, int extra) const
{
    // Both indexes are tested before the arrays are touched, since an entry's extras pointer is
    // null when the board has no extra values.
    if (index < 0 || index >= m_board.entryCount || extra < 0 || extra >= m_board.extraCount)
        return kNoScore;
    return m_board.extras[index][extra];
}
