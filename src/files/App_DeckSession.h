#pragma once

#include "App_DeckFileEditor.h"
#include "App_DeckProgress.h"
#include "App_ProgressCarrier.h"

#include "App_SyncFolder.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QFileSystemWatcher;
class QTimer;
class TNimbaDeck;

// The open deck: its cards, the file they came from, their keys and what the learner's record
// says of them. A deck is loaded beside the open one and exchanged in only when whole, so a
// failed load leaves the open deck as it was.
class TDeckSession
{
public:
    // The record is kept in that file; the clock (the wall clock when none is given) gives
    // the time of reviews.
    TDeckSession(const std::string& progressFileName, TWallClock clock);
    ~TDeckSession();
    TDeckSession(const TDeckSession&) = delete;
    TDeckSession& operator=(const TDeckSession&) = delete;

    // Loads the deck at this absolute path in place of the open one; raises what the load
    // raised and keeps the open deck.
    void Open(const std::string& path);
    void Close();
    bool IsOpen() const { return FDeck != nullptr; }

    // The open deck; null when none is.
    const TNimbaDeck* GetDeck() const { return FDeck.get(); }
    // The open deck's file; empty when none is.
    const std::string& GetFileName() const;
    TDeckProgress& Progress() const { return *FProgress; }
    // What the deck file was when the deck was read, to tell a later change by another program.
    const TDeckFileStamp& GetStamp() const { return FStamp; }
    // Writes, before the deck file with the new keys is put in place, the aliases that carry
    // the progress of the cards an edit moves. Raises EProgressError.
    void AddAliases(const std::vector<TCardAlias>& aliases);
    // The deck file was written with an edit (its stamp now this): reads it again. Each card
    // that stays keeps its object and takes its new fields, so that an exam showing it shows
    // the edit; keys and the record follow. Returns, for each card before, its position now
    // (-1 when it went).
    std::vector<int> Reload(const TDeckFileStamp& stamp);
    // A page's file as the deck names it: a relative name is taken from the deck's folder.
    std::string PagePath(const std::string& fileName) const;

    // The folder that keeps the record in step on several machines (empty for none), and the
    // recall the cards it rebuilds aim at, in percent. While the record is kept, each write
    // to it goes out to the folder, and what the folder brings is merged now, at each deck
    // opening and whenever the folder changes.
    void SetSync(const std::string& folder, int targetRecall);
    // Takes in what the other machines wrote; returns how many cards it rebuilt. A failure
    // is said, not raised.
    int Merge();
    // Writes to the folder what the record has that the folder does not; for writes to the
    // record through connections of their own, such as adopted parameters.
    void Publish();
    // Forgets the cards' progress here and, through the folder, on every machine. Raises
    // EError.
    int Forget(std::span<const TCardKey> keys);
    // The machines the folder has seen; none without a folder in use.
    std::vector<TSyncMachine> SyncMachines() const;
    // A merge rebuilt cards, or the progress of edited cards was carried over after the
    // counts were made: counts shown before may be out of date.
    std::function<void()> OnRecordChanged;

private:
    // Hands the deck to the record and carries the progress of its aliases over: at once after
    // an edit, and after an opening once the keys are made.
    void Track(bool carryNow);
    // Starts or ends the folder's use as the record and the setting now allow.
    void AttachSync();
    void DetachSync();
    void WatchFolder();
    int MergeFolder();
    void SyncFailed(const std::string& message);

    std::unique_ptr<TNimbaDeck> FDeck;
    TDeckFileStamp FStamp;
    std::unique_ptr<TDeckProgress> FProgress;
    std::string FSyncFolder;
    int FTargetRecall = 90;
    std::unique_ptr<TSyncFolder> FSync;
    const TProgressRecord* FSyncRecord = nullptr; // the record FSync works on
    std::unique_ptr<QFileSystemWatcher> FWatcher;
    // A burst of changes in the folder (a sync tool writes a file in steps) merges once.
    std::unique_ptr<QTimer> FMergeLater;
    std::string FSyncFailure; // said last, until a merge succeeds
    // Stopped before each write of the session's own, which its index would keep waiting.
    TProgressCarrier FCarrier;
};
