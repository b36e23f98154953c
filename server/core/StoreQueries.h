// The account store's statements, read alike by SQLite and PostgreSQL: the
// values are the parameters $1, $2... (SQLite binds them by those names),
// never part of the text. Each back end prepares each once per connection.
#pragma once

#include <array>
#include <cstddef>

namespace server::query
{

#define TENNIS_ACCOUNT_COLUMNS "name, password_hash, email, country, email_flag, score"

inline constexpr const char* kFind =
    "SELECT " TENNIS_ACCOUNT_COLUMNS " FROM accounts WHERE name = $1";
inline constexpr const char* kFindByKeyHash =
    "SELECT a.name, a.password_hash, a.email, a.country, a.email_flag, a.score"
    " FROM account_keys k JOIN accounts a ON a.name = k.name WHERE k.key_hash = $1";
inline constexpr const char* kTakeRoom =
    "UPDATE counters SET value = value + 1 WHERE name = 'accounts' AND value < $1";
inline constexpr const char* kInsert =
    "INSERT INTO accounts (" TENNIS_ACCOUNT_COLUMNS ") VALUES ($1, $2, $3, $4, $5, $6)"
    " ON CONFLICT (name) DO NOTHING";
inline constexpr const char* kSetPasswordHash =
    "UPDATE accounts SET password_hash = $1 WHERE name = $2";
inline constexpr const char* kSetScore = "UPDATE accounts SET score = $1 WHERE name = $2";
// The same, giving the score it replaced, the row locked as it is read, so
// that another process's change in between is never counted twice
// (PostgreSQL).
inline constexpr const char* kReplaceScore =
    "UPDATE accounts a SET score = $1 FROM (SELECT name, score FROM accounts WHERE name = $2"
    " FOR UPDATE) old WHERE a.name = old.name RETURNING old.score";
// The same for the account of a key hash ($1): the account's name and the
// score it replaced, nothing for an unknown key.
inline constexpr const char* kReplaceScoreOfKey =
    "UPDATE accounts a SET score = $2 FROM (SELECT b.name, b.score FROM account_keys k"
    " JOIN accounts b ON b.name = k.name WHERE k.key_hash = $1 FOR UPDATE OF b) old"
    " WHERE a.name = old.name RETURNING old.name, old.score";
// A turn's score uploads in one statement (PostgreSQL): the accounts of
// the key hashes $1 given the scores $2 (arrays, one entry a key), locked
// in the order of their names so that two processes never wait on each
// other's rows, and the counts changed with them in the order of (level,
// bucket). Each row: the key hash, the account's name and the score it
// replaced; none for an unknown key.
inline constexpr const char* kReplaceScoresOfKeys =
    "WITH levels(level) AS (VALUES (0), (1), (2), (3), (4), (5), (6), (7)),"
    " given AS (SELECT * FROM unnest(CAST($1 AS TEXT[]), CAST($2 AS INTEGER[]))"
    " AS g(key_hash, score)),"
    " old AS (SELECT g.key_hash, b.name, b.score AS old_score, g.score AS new_score FROM given g"
    " JOIN account_keys k ON k.key_hash = g.key_hash JOIN accounts b ON b.name = k.name"
    " ORDER BY b.name FOR UPDATE OF b),"
    " changed AS (UPDATE accounts a SET score = o.new_score FROM old o WHERE a.name = o.name"
    " RETURNING o.key_hash, o.name, o.old_score, o.new_score),"
    " moves AS (SELECT old_score AS score, -1 AS n FROM changed WHERE old_score <> -666666"
    " UNION ALL SELECT new_score, 1 FROM changed WHERE new_score <> -666666),"
    " sums AS (SELECT l.level, (2147483647 - CAST(m.score AS BIGINT)) >> (4 * l.level) AS bucket,"
    " SUM(m.n) AS n FROM moves m CROSS JOIN levels l GROUP BY 1, 2 HAVING SUM(m.n) <> 0),"
    " counted AS (INSERT INTO score_counts (level, bucket, n) SELECT level, bucket, n FROM sums"
    " ORDER BY level, bucket"
    " ON CONFLICT (level, bucket) DO UPDATE SET n = score_counts.n + excluded.n)"
    " SELECT key_hash, name, old_score FROM changed";
inline constexpr const char* kPutKey =
    "INSERT INTO account_keys (name, key_hash) VALUES ($1, $2)"
    " ON CONFLICT (name) DO UPDATE SET key_hash = excluded.key_hash";
inline constexpr const char* kSize = "SELECT value FROM counters WHERE name = 'accounts'";

// The levels of the counts: a place's bucket at level L is the place
// shifted right by 4 x L.
inline constexpr int kCountLevels = 8;
// One count changed: $1 level, $2 bucket, $3 by how much.
inline constexpr const char* kChangeCount =
    "INSERT INTO score_counts (level, bucket, n) VALUES ($1, $2, $3)"
    " ON CONFLICT (level, bucket) DO UPDATE SET n = score_counts.n + excluded.n";
// Every count of a turn changed in one statement (PostgreSQL), row by row in
// the order of (level, bucket): $1 levels, $2 buckets, $3 changes, arrays.
inline constexpr const char* kChangeCounts =
    "INSERT INTO score_counts (level, bucket, n) SELECT level, bucket, n FROM"
    " unnest(CAST($1 AS INTEGER[]), CAST($2 AS BIGINT[]), CAST($3 AS BIGINT[]))"
    " AS c(level, bucket, n) ORDER BY level, bucket"
    " ON CONFLICT (level, bucket) DO UPDATE SET n = score_counts.n + excluded.n";
// The ranked accounts of a better score than a place: at each level L the
// siblings before the place's own bucket, buckets $(2L+1) to $(2L+2) less
// one; one index range a level, whatever plan the database makes.
#define TENNIS_LEVEL(L, FROM, TO)                                                                  \
    "(SELECT COALESCE(SUM(n), 0) FROM score_counts WHERE level = " #L " AND bucket >= $" #FROM     \
    " AND bucket < $" #TO ")"
#define TENNIS_PLUS " + "
// clang-format off
inline constexpr const char* kBetterScores = "SELECT "
    TENNIS_LEVEL(0, 1, 2) TENNIS_PLUS TENNIS_LEVEL(1, 3, 4) TENNIS_PLUS
    TENNIS_LEVEL(2, 5, 6) TENNIS_PLUS TENNIS_LEVEL(3, 7, 8) TENNIS_PLUS
    TENNIS_LEVEL(4, 9, 10) TENNIS_PLUS TENNIS_LEVEL(5, 11, 12) TENNIS_PLUS
    TENNIS_LEVEL(6, 13, 14) TENNIS_PLUS TENNIS_LEVEL(7, 15, 16);
// clang-format on
#undef TENNIS_PLUS
#undef TENNIS_LEVEL
// Ties ahead: the same score and a name before.
inline constexpr const char* kTiesAhead =
    "SELECT COUNT(*) FROM accounts WHERE score <> -666666 AND score = $1 AND name < $2";

// Pages of the ranking by key: every one runs down the score index.
inline constexpr const char* kTop =
    "SELECT " TENNIS_ACCOUNT_COLUMNS " FROM accounts WHERE score <> -666666"
    " ORDER BY score DESC, name LIMIT $1";
inline constexpr const char* kSameScoreAfter =
    "SELECT " TENNIS_ACCOUNT_COLUMNS " FROM accounts WHERE score <> -666666 AND score = $1"
    " AND name > $2 ORDER BY name LIMIT $3";
inline constexpr const char* kLowerScores =
    "SELECT " TENNIS_ACCOUNT_COLUMNS " FROM accounts WHERE score <> -666666 AND score < $1"
    " ORDER BY score DESC, name LIMIT $2";
inline constexpr const char* kSameScoreBefore =
    "SELECT " TENNIS_ACCOUNT_COLUMNS " FROM accounts WHERE score <> -666666 AND score = $1"
    " AND name < $2 ORDER BY name DESC LIMIT $3";
inline constexpr const char* kHigherScores =
    "SELECT " TENNIS_ACCOUNT_COLUMNS " FROM accounts WHERE score <> -666666 AND score > $1"
    " ORDER BY score, name DESC LIMIT $2";

// A board read in one statement from the player's key hash ($1). Each row:
// its part (0 the player, with its place: -1 without a score), the name
// and the score. On PostgreSQL up to kBoardRows rows a part, fewer kept by
// the caller: a limit the plan knows (a limit given as a value made its
// plan several times slower at a million accounts); on SQLite $2 a part.
inline constexpr int kBoardRows = 25;
#define TENNIS_BOARD_ROWS "25"
#define TENNIS_PLAYER_OF_KEY                                                                       \
    "WITH levels(level) AS (VALUES (0), (1), (2), (3), (4), (5), (6), (7)),"                       \
    " p AS (SELECT a.name, a.score FROM account_keys k JOIN accounts a ON a.name = k.name"         \
    " WHERE k.key_hash = $1)"
#define TENNIS_PLAYER_SCORE "(SELECT score FROM p)"
// The player's place: at each level the siblings before its bucket (one
// index range a level), and the same score with a name before. PostgreSQL
// sums each level in a lateral subquery, so that the plan keeps to the
// index whatever the table's statistics say; SQLite, without lateral
// joins, loops over the levels by itself.
#define TENNIS_LEVEL_RANGE                                                                         \
    " c.level = l.level"                                                                           \
    " AND c.bucket >= (((2147483647 - CAST(p.score AS BIGINT)) >> (4 * l.level + 4)) << 4)"        \
    " AND c.bucket < ((2147483647 - CAST(p.score AS BIGINT)) >> (4 * l.level))"
#define TENNIS_PLAYER_ROW(AHEAD)                                                                   \
    " SELECT 0, p.name, p.score, CASE WHEN p.score = -666666 THEN -1 ELSE " AHEAD                  \
    " + (SELECT COUNT(*) FROM accounts a WHERE a.score <> -666666 AND a.score = p.score"           \
    " AND a.name < p.name) END FROM p"
#define TENNIS_AHEAD_POSTGRES                                                                      \
    "(SELECT SUM(s.n) FROM levels l, LATERAL (SELECT COALESCE(SUM(c.n), 0) AS n"                   \
    " FROM score_counts c WHERE" TENNIS_LEVEL_RANGE ") AS s)"
#define TENNIS_AHEAD_SQLITE                                                                        \
    "(SELECT COALESCE(SUM(c.n), 0) FROM levels l JOIN score_counts c ON" TENNIS_LEVEL_RANGE ")"
// One part: ranked accounts that meet WHERE, in ORDER, LIMIT at most.
#define TENNIS_PLAYER_PART(PART, WHERE, ORDER, LIMIT)                                              \
    " UNION ALL SELECT * FROM (SELECT " #PART ", name, score, 0 FROM accounts"                     \
    " WHERE score <> -666666" WHERE " ORDER BY " ORDER " LIMIT " LIMIT ") AS part" #PART
#define TENNIS_PLAYER_RANKED " AND " TENNIS_PLAYER_SCORE " <> -666666 AND score "
#define TENNIS_TOP_OF(AHEAD, LIMIT)                                                                \
    TENNIS_PLAYER_OF_KEY TENNIS_PLAYER_ROW(AHEAD)                                                  \
        TENNIS_PLAYER_PART(1, "", "score DESC, name", LIMIT)
// clang-format off
#define TENNIS_AROUND_OF(AHEAD, LIMIT)                                                             \
    TENNIS_PLAYER_OF_KEY TENNIS_PLAYER_ROW(AHEAD)                                                  \
    TENNIS_PLAYER_PART(1, TENNIS_PLAYER_RANKED "= " TENNIS_PLAYER_SCORE                            \
                       " AND name < (SELECT name FROM p)", "name DESC", LIMIT)                     \
    TENNIS_PLAYER_PART(2, TENNIS_PLAYER_RANKED "> " TENNIS_PLAYER_SCORE, "score, name DESC",       \
                       LIMIT)                                                                      \
    TENNIS_PLAYER_PART(3, TENNIS_PLAYER_RANKED "= " TENNIS_PLAYER_SCORE                            \
                       " AND name > (SELECT name FROM p)", "name", LIMIT)                          \
    TENNIS_PLAYER_PART(4, TENNIS_PLAYER_RANKED "< " TENNIS_PLAYER_SCORE, "score DESC, name",       \
                       LIMIT)
// clang-format on
// The top of the table (part 1), and the player.
inline constexpr const char* kBoardOfKey = TENNIS_TOP_OF(TENNIS_AHEAD_POSTGRES, TENNIS_BOARD_ROWS);
inline constexpr const char* kSqliteBoardOfKey = TENNIS_TOP_OF(TENNIS_AHEAD_SQLITE, "$2");
// The rows about the player: 1 the same score before, nearest first; 2 the
// better scores, nearest first; 3 the same score after; 4 the lower scores.
inline constexpr const char* kBoardAroundKey =
    TENNIS_AROUND_OF(TENNIS_AHEAD_POSTGRES, TENNIS_BOARD_ROWS);
inline constexpr const char* kSqliteBoardAroundKey = TENNIS_AROUND_OF(TENNIS_AHEAD_SQLITE, "$2");
#undef TENNIS_AROUND_OF
#undef TENNIS_TOP_OF
#undef TENNIS_AHEAD_SQLITE
#undef TENNIS_AHEAD_POSTGRES
#undef TENNIS_LEVEL_RANGE
#undef TENNIS_PLAYER_RANKED
#undef TENNIS_PLAYER_PART
#undef TENNIS_PLAYER_ROW
#undef TENNIS_PLAYER_SCORE
#undef TENNIS_PLAYER_OF_KEY
#undef TENNIS_BOARD_ROWS

#undef TENNIS_ACCOUNT_COLUMNS

// The place of a score in the order of the ranking: better scores first.
constexpr long long scorePlace(int score)
{
    return 2147483647LL - score;
}

// The values of kBetterScores for a score: at each of the eight levels the
// first sibling of the place's bucket and the bucket itself.
inline std::array<long long, 16> betterScoreBounds(int score)
{
    std::array<long long, 16> bounds{};
    long long bucket = scorePlace(score);
    for (std::size_t level = 0; level < 8; ++level, bucket >>= 4)
    {
        bounds[2 * level] = (bucket >> 4) << 4;
        bounds[2 * level + 1] = bucket;
    }
    return bounds;
}

} // namespace server::query
