#include "App_RecordParameters.h"

#include "App_CardKeys.h"
#include "App_ProgressRecord.h"
#include "Tovi_sqlite.h"

#include <QDateTime>

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

namespace
{
constexpr int SchemaVersion = 1;
// A fit waits this long for a copy of the program that is writing.
constexpr int BusyTimeout = 3000;

const char* const ParametersTable =
    "CREATE TABLE IF NOT EXISTS parameters (id INTEGER PRIMARY KEY CHECK (id = 1),"
    " weights TEXT NOT NULL, fitted INTEGER NOT NULL, reviews INTEGER NOT NULL)";

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Comma-separated, with that many decimals (none: every digit the number has, on one line;
// else seven to a line).
std::string WeightsText(const TFsrsWeights& weights, int decimals = -1)
{
    std::string text;
    for (std::size_t i = 0; i < weights.size(); ++i)
    {
        char number[32];
        if (decimals < 0)
            std::snprintf(number, sizeof number, "%.17g", weights[i]);
        else
            std::snprintf(number, sizeof number, "%.*f", decimals, weights[i]);
        if (i > 0)
            text += decimals < 0 ? "," : i % 7 == 0 ? ",\n" : ", ";
        text += number;
    }
    return text;
}

std::optional<TFsrsWeights> ParseWeights(std::span<const unsigned char> bytes)
{
    const char* at = reinterpret_cast<const char*>(bytes.data());
    const char* const end = at + bytes.size();
    TFsrsWeights weights{};
    for (std::size_t i = 0; i < weights.size(); ++i)
    {
        if (i > 0 && (at == end || *at++ != ','))
            return std::nullopt;
        const auto [next, error] = std::from_chars(at, end, weights[i]);
        if (error != std::errc() || !std::isfinite(weights[i]))
            return std::nullopt;
        at = next;
    }
    if (at != end)
        return std::nullopt;
    return weights;
}

bool HasTable(sqlite3* database, const std::string& name)
{
    // The names are the program's own: nothing from outside goes into the statement.
    const std::string sql =
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '" + name + "'";
    return TSqliteStatement(database, sql.c_str()).Step();
}

struct TCardReviews
{
    TCardKey Key{};
    bool Reversed = false;
    TFsrsHistory Reviews;
};

// Every usable review, grouped by card and direction in the order of each one's first review.
std::vector<TCardReviews> ReadReviews(sqlite3* database)
{
    TSqliteStatement rows(database, "SELECT id, key, reversed, grade, elapsed_days, duration "
                                    "FROM review ORDER BY id");
    std::map<std::pair<TCardKey, bool>, std::size_t> index;
    std::vector<TCardReviews> cards;
    std::vector<int> days;
    while (rows.Step())
    {
        const auto blob = rows.Blob(1);
        const std::int64_t id = rows.Integer(0);
        const std::int64_t grade = rows.Integer(3);
        const std::int64_t elapsed = rows.Integer(4);
        if (blob.size() != sizeof(TCardKey) || id <= 0 || id > TProgressRecord::LatestTime ||
            grade < 1 || grade > 4 || elapsed < 0 || elapsed > TFsrs::MaxInterval * 100 ||
            rows.Integer(5) < 0)
            continue;
        TCardKey key;
        std::copy(blob.begin(), blob.end(), key.begin());
        const bool reversed = rows.Integer(2) != 0;
        const auto [at, added] = index.try_emplace({key, reversed}, cards.size());
        if (added)
        {
            cards.push_back({key, reversed, {}});
            days.push_back(0);
        }
        // The learning day, counted from the card's first review as the scheduler counted it.
        int& day = days[at->second];
        day += cards[at->second].Reviews.empty() ? 0 : static_cast<int>(elapsed);
        cards[at->second].Reviews.push_back({id, static_cast<int>(grade), day});
    }
    return cards;
}
} // namespace

TRecordParameters::TRecordParameters(const std::string& fileName) : FFileName(fileName)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        throw EProgressError("There is no record of progress at " + Quoted(fileName) + ".");
    try
    {
        FDatabase = std::make_unique<TSqliteDatabase>(fileName);
        sqlite3_busy_timeout(FDatabase->Handle(), BusyTimeout);
        const std::int64_t version = FDatabase->QueryInteger("PRAGMA user_version");
        if (version > SchemaVersion)
            throw EProgressError("The record " + Quoted(fileName) +
                                 " was written by a newer version of the program; it is left "
                                 "as it is.");
        if (version < SchemaVersion || !HasTable(FDatabase->Handle(), "review") ||
            !HasTable(FDatabase->Handle(), "card"))
            throw EProgressError(Quoted(fileName) + " is not a record of progress this program "
                                                    "can read.");
    }
    catch (const ESqliteError& sqliteError)
    {
        Fail(sqliteError.Message());
    }
}

TRecordParameters::~TRecordParameters() = default;

void TRecordParameters::Fail(const std::string& what) const
{
    throw EProgressError("The program could not use the record " + Quoted(FFileName) + ": " + what);
}

std::string TRecordParameters::Describe(const std::string& fileName)
{
    std::error_code missing;
    if (!std::filesystem::exists(fileName, missing))
        return "FSRS-6's default parameters (there is no record yet):\n" +
               WeightsText(TFsrs::DefaultWeights, 4);
    try
    {
        const auto kept = TRecordParameters(fileName).Read();
        if (!kept)
            return "FSRS-6's default parameters:\n" + WeightsText(TFsrs::DefaultWeights, 4);
        const QString day =
            QDateTime::fromMSecsSinceEpoch(kept->Fitted).date().toString(Qt::ISODate);
        return "Fitted on " + day.toStdString() + " to " + std::to_string(kept->Reviews) +
               " reviews:\n" + WeightsText(kept->Weights, 4);
    }
    catch (const EError& error)
    {
        return error.what();
    }
}

std::optional<TFittedParameters> TRecordParameters::Read(sqlite3* database)
{
    if (!HasTable(database, "parameters"))
        return std::nullopt;
    TSqliteStatement row(database, "SELECT weights, fitted, reviews FROM parameters WHERE id = 1");
    if (!row.Step())
        return std::nullopt;
    const auto weights = ParseWeights(row.Blob(0));
    if (!weights)
        return std::nullopt;
    return TFittedParameters{TFsrs::Clip(*weights), row.Integer(1),
                             static_cast<int>(std::max<std::int64_t>(row.Integer(2), 0))};
}

std::optional<TFittedParameters> TRecordParameters::Read() const
{
    try
    {
        return Read(FDatabase->Handle());
    }
    catch (const ESqliteError& error)
    {
        Fail(error.Message());
    }
}

std::vector<TFsrsHistory> TRecordParameters::Histories() const
{
    try
    {
        std::vector<TFsrsHistory> histories;
        for (TCardReviews& card : ReadReviews(FDatabase->Handle()))
            histories.push_back(std::move(card.Reviews));
        return histories;
    }
    catch (const ESqliteError& error)
    {
        Fail(error.Message());
    }
}

TOptimizeResult TRecordParameters::Optimize(std::int64_t now,
                                            const TFsrsOptimizer::TProgress& progress)
{
    const TFsrsOptimizer optimizer(Histories());
    TOptimizeResult result;
    result.Reviews = optimizer.GetReviewCount();
    const TFittedParameters current = Read().value_or(TFittedParameters{});
    result.Fit = optimizer.Fit(progress);
    if (result.Fit.Kind == TFsrsFit::TKind::Defaults)
        throw EFsrsFitError(result.Fit.Note);
    result.Before = optimizer.Evaluate(current.Weights);
    result.After = optimizer.Evaluate(result.Fit.Weights);
    result.Adopted = result.After.RmseBins < result.Before.RmseBins;
    if (result.Adopted)
    {
        Adopt({result.Fit.Weights, now, result.Reviews});
        result.Message = result.Fit.Note + " They predict the reviews better and are now used.";
    }
    else
        result.Message = result.Fit.Note +
                         " They predict the reviews no better than those in use, which are kept.";
    return result;
}

void TRecordParameters::Adopt(const TFittedParameters& parameters)
{
    Replace(parameters);
}

void TRecordParameters::Reset()
{
    Replace(std::nullopt);
}

void TRecordParameters::Store(sqlite3* database, const std::optional<TFittedParameters>& parameters)
{
    TSqliteStatement(database, ParametersTable).Step();
    TSqliteStatement(database, "DELETE FROM parameters").Step();
    if (!parameters)
        return;
    TSqliteStatement row(database, "INSERT INTO parameters (id, weights, fitted, reviews) "
                                   "VALUES (1, CAST(? AS TEXT), ?, ?)");
    const std::string text = WeightsText(parameters->Weights);
    row.Bind(1, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()))
        .Bind(2, parameters->Fitted)
        .Bind(3, std::int64_t{parameters->Reviews})
        .Step();
}

void TRecordParameters::Replace(const std::optional<TFittedParameters>& parameters)
{
    try
    {
        TSqliteTransaction transaction(*FDatabase);
        Store(FDatabase->Handle(), parameters);
        Recompute(parameters ? parameters->Weights : TFsrs::DefaultWeights);
        transaction.Commit();
    }
    catch (const ESqliteError& error)
    {
        Fail(error.Code == SQLITE_BUSY
                 ? "another copy of the program is writing to it; try again when it has finished."
                 : error.Message());
    }
}

// Replays each card's reviews with the weights; only stability and difficulty change.
void TRecordParameters::Recompute(const TFsrsWeights& weights)
{
    const TFsrs fsrs(0.9, weights);
    TSqliteStatement update(FDatabase->Handle(), "UPDATE card SET stability = ?, difficulty = ? "
                                                 "WHERE key = ? AND reversed = ?");
    for (const TCardReviews& card : ReadReviews(FDatabase->Handle()))
    {
        TMemoryState state;
        for (std::size_t i = 0; i < card.Reviews.size(); ++i)
        {
            const TFsrsReview& review = card.Reviews[i];
            const TGrade grade = static_cast<TGrade>(review.Grade);
            state = i == 0 ? fsrs.First(grade)
                           : fsrs.Next(state, review.Day - card.Reviews[i - 1].Day, grade);
        }
        update.Bind(1, state.Stability)
            .Bind(2, state.Difficulty)
            .Bind(3, std::span<const unsigned char>(card.Key))
            .Bind(4, std::int64_t{card.Reversed ? 1 : 0})
            .Step();
        update.Reset();
    }
}
