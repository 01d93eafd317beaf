#pragma once

#include "App_SyncLog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

class TSqliteDatabase;
class TProgressRecord;

// A machine whose log the sync folder holds.
struct TSyncMachine
{
    std::string Device;
    std::int64_t LastWrite = 0; // Unix ms, when its log last changed
};

// Keeps one record in step on several machines through a folder that a file-sync tool keeps
// alike everywhere. Each machine appends only to its own log there, named by the record's
// device id; every machine reads every log and applies what it has not seen, so no file is
// ever written by two machines and a second read of an entry does nothing. The record stays
// the fast cache the program reads and is never itself in the folder.
//
// A sync tool's conflict copy of a log (name.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.ext) holds
// entries of the same machine: it is read like any log, so whatever only it holds is kept.
// Hidden files and folders (the sync tool's marker, versions and temporary files), files of
// other names and folders in the folder are passed over; a log this version cannot read is
// skipped whole and named once.
class TSyncFolder
{
public:
    static constexpr const char* Extension = ".orvsync";

    // Works on the record's file through a connection of its own; adds the tables it needs
    // beside the record's. Raises EProgressError when the record cannot take them.
    TSyncFolder(const std::string& recordFile, const std::string& folder);
    ~TSyncFolder();
    TSyncFolder(const TSyncFolder&) = delete;
    TSyncFolder& operator=(const TSyncFolder&) = delete;

    // Something for the user: the folder cannot be written, a log was skipped, the record
    // took a new device id. Each is said once until it changes.
    std::function<void(const std::string& message)> OnNotice;
    // The UTC offset, in seconds, of the learning day at a time; the local one unless set.
    std::function<int(std::int64_t time)> OffsetAt;

    const std::string& GetDeviceId() const { return FDevice; }
    // This machine's log.
    std::string LogFileName() const;

    // Writes to this machine's log every change of the record it does not hold yet: reviews,
    // reviews taken back, aliases and adopted parameters; then whatever waits to be written.
    // Call it after each write to the record. A folder that cannot be written keeps the
    // entries waiting in the record.
    void Publish();
    // Forgets the cards' progress here and on every machine. Returns the states removed.
    int Forget(TProgressRecord& record, std::span<const TCardKey> keys, std::int64_t now);
    // Reads every log and applies what is new; the cards it touched are rebuilt by replaying
    // their reviews in time order (ties by id) with the record's parameters. Returns how many
    // cards were rebuilt.
    int Merge();
    // The recall the exams aim at, which the replayed due dates use; 0.9 until set.
    void SetTargetRecall(double recall) { FTargetRecall = recall; }
    // Entries kept in the record until the folder can take them.
    int Waiting() const;
    // The machines whose logs the folder holds, this one included.
    std::vector<TSyncMachine> Machines() const;
    // The device a log's name belongs to, conflict copies included; empty for any other name.
    static std::string DeviceOfLog(const std::string& fileName);

private:
    using TCard = std::pair<TCardKey, TCardDirection>;
    struct TApplied;

    void CreateTables();
    void KeepEarlierForgets();
    void TakeDeviceId(bool fresh);
    // Notes the entry as seen, and as to be written out when it is ours; false when it was
    // seen before.
    bool Record(const TSyncEntry& entry, std::int64_t review, bool publish);
    std::set<TCard> PublishReviews();
    std::set<TCard> PublishTakeBacks();
    void PublishAliases();
    bool PublishParameters();
    bool Flush();
    void MergeFile(const std::string& path, TApplied& applied);
    bool Apply(const TSyncEntry& entry, TApplied& applied);
    bool ApplyReview(const TSyncEntry& entry, TApplied& applied);
    void ApplyTakeBack(const TSyncEntry& entry, TApplied& applied);
    void ApplyForget(const TSyncEntry& entry, TApplied& applied);
    void Replay(const std::set<TCard>& cards, bool all);
    void AdoptLatestParameters();
    struct TReplayed;
    // When each forgotten card was forgotten last.
    using TForgotten = std::map<TCardKey, std::int64_t>;
    void ReplayCard(const TCard& card, std::vector<TReplayed>& history, const TFsrs& fsrs,
                    const TForgotten& forgotten);
    std::int64_t Mark(const char* name) const;
    void SetMark(const char* name, std::int64_t value);
    void Say(const std::string& key, const std::string& message);
    void Quiet(const std::string& key);

    std::string FRecordFile;
    std::string FFolder;
    std::string FDevice;
    std::unique_ptr<TSqliteDatabase> FDatabase;
    std::set<std::string> FSaid;
    // Each log's size and time of change when this copy last merged it: a merge follows every
    // activation of the window, and a log unchanged since is not read again.
    using TLogStamp = std::pair<std::uintmax_t, std::filesystem::file_time_type>;
    std::map<std::string, TLogStamp> FMerged;
    double FTargetRecall = 0.9;
};
