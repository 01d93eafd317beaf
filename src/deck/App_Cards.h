#pragma once

#include "Tovi_compacttexts.h"
#include "Tovi_encodings.h"
#include "Tovi_events.h"
#include "Tovi_objectblocks.h"
#include "Tovi_pagebuffers.h"

#include <memory>
#include <string>
#include <vector>

class TNimbaEntries;

// One side of a card: its text and the name of a file that belongs to it, if any. Pages and
// cards are made by the million and nothing derives from them, so they carry no virtual table.
class TNimbaPage
{
public:
    TNimbaPage() = default;
    TNimbaPage(const TNimbaPage&) = delete;
    TNimbaPage& operator=(const TNimbaPage&) = delete;

    void Assign(const TNimbaPage& source);
    bool HasFile() const;

    TCompactText Text;
    TCompactText File;
};

// One card: question and answer pages, a hint, a note and an identity of the author's choice
// that keeps the learner's progress with the card through any edit.
class TNimbaCard
{
public:
    TNimbaCard() = default;
    TNimbaCard(const TNimbaCard&) = delete;
    TNimbaCard& operator=(const TNimbaCard&) = delete;

    void Assign(const TNimbaCard& source);
    // Takes the first "Card" section out of the list and reads the card from it.
    void LoadFromEntries(TNimbaEntries& entries);
    // Appends one "Card" section, leaving out empty fields.
    void SaveToEntries(TNimbaEntries& entries) const;
    bool HasHint() const;
    bool HasNote() const;

    TNimbaPage Question;
    TNimbaPage Answer;
    TCompactText Hint;
    TCompactText Note;
    TCompactText Id;
};

// The cards of a deck in deck order; the list owns them.
class TNimbaCards : public TObject
{
public:
    TNimbaCards() = default;
    TNimbaCards(const TNimbaCards&) = delete;
    TNimbaCards& operator=(const TNimbaCards&) = delete;

    int Count() const;
    // Raises EListError for an index outside 0 to Count - 1.
    TNimbaCard* Items(int index) const;

    // Position of that very card object; -1 when absent.
    virtual int IndexOf(const TNimbaCard* card) const;
    // Takes every "Card" section out of the list and replaces the cards by them.
    virtual void LoadFromEntries(TNimbaEntries& entries);
    // Appends one "Card" section per card, in order.
    virtual void SaveToEntries(TNimbaEntries& entries) const;
    // Becomes the source's cards, which differ from these by cards added, removed or edited:
    // a card that stays keeps its object and takes the source's fields, so that what shows it
    // shows the edit, and a card removed lives on until the cards are loaded again. Returns,
    // for each card before, its position now; -1 when it went.
    std::vector<int> Follow(const TNimbaCards& source);

private:
    // Where in the store the card at that position of the deck is.
    std::size_t StoreIndex(int index) const;

    // The cards live in blocks, and the texts of loaded cards in the deck's text they were
    // packed into. As loaded, the deck is the first FLoadedCount cards in the order they were
    // made in (a follow cut short by an exception may have made more); once cards are added or
    // removed, FOrder holds where in the store each card of the deck is.
    std::shared_ptr<const TPageBuffer> FTexts;
    TObjectBlocks<TNimbaCard> FStore;
    bool FInStoreOrder = true;
    int FLoadedCount = 0;
    std::vector<int> FOrder;
};

// The deck's title and description, and the languages of its questions and answers (BCP 47
// tags such as "de" or "pt-BR", kept as written; empty when the deck does not say).
class TNimbaAbout : public TObject
{
public:
    TNimbaAbout() = default;
    TNimbaAbout(const TNimbaAbout&) = delete;
    TNimbaAbout& operator=(const TNimbaAbout&) = delete;

    virtual void Assign(const TNimbaAbout& source);
    // Takes the first "About" section out of the list and reads title and description.
    virtual void LoadFromEntries(TNimbaEntries& entries);
    // Appends one "About" section, leaving out empty fields.
    virtual void SaveToEntries(TNimbaEntries& entries) const;
    virtual bool HasTitle() const;
    virtual bool HasDescription() const;

    std::string Title;
    std::string Description;
    std::string QuestionLanguage;
    std::string AnswerLanguage;
};

// A deck: its About information and its cards. Loading builds the new parts beside the old
// ones and exchanges them in only when complete, so a failed load keeps the previous deck.
class TNimbaDeck : public TObject
{
public:
    TNimbaDeck();
    ~TNimbaDeck() override;
    TNimbaDeck(const TNimbaDeck&) = delete;
    TNimbaDeck& operator=(const TNimbaDeck&) = delete;

    const TNimbaAbout& About() const { return *FAbout; }
    TNimbaAbout& About() { return *FAbout; }
    const TNimbaCards& Cards() const { return *FCards; }
    TNimbaCards& Cards() { return *FCards; }

    // Replaces About and Cards by the sections of the list, which loses the sections read.
    virtual void LoadFromEntries(TNimbaEntries& entries);
    // Appends the About section, then one "Card" section per card.
    virtual void SaveToEntries(TNimbaEntries& entries) const;
    // Raises EError "The program could not load the data." and keeps the deck.
    virtual void LoadFromFile(const std::string& fileName);
    // The same from the file's bytes read before (TNimbaEntries::ReadFile), which it keeps.
    void LoadFromBytes(const std::string& fileName, std::shared_ptr<TPageBuffer> bytes);
    // Raises EError "The program could not save the data.".
    virtual void SaveToFile(const std::string& fileName) const;
    // How the file last loaded was encoded (a deck is kept as UTF-8 or as its bytes).
    TTextEncoding GetEncoding() const { return FEncoding; }
    // Becomes the source, a later reading of the same file: its About, its encoding, and its
    // cards as TNimbaCards::Follow takes them; returns where each card went.
    std::vector<int> Follow(const TNimbaDeck& source);
    // The file last loaded, as it was named; empty for a deck made in memory.
    const std::string& GetFileName() const { return FFileName; }
    // Names a deck made in memory after the file it stands for.
    void SetFileName(const std::string& fileName) { FFileName = fileName; }

private:
    TNimbaAbout* FAbout;
    TNimbaCards* FCards;
    TTextEncoding FEncoding = TTextEncoding::Bytes;
    std::string FFileName;
};
