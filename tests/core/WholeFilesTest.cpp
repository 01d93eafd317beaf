// Every unit that reads a whole file refuses what is not a regular file at once, with its
// own message: a FIFO without a writer, an endless device, a folder, a socket.
#include "App_Cards.h"
#include "App_DeckFileEditor.h"
#include "App_FileHistory.h"
#include "ErrorMessage.h"
#include "FullFolder.h"
#include "TempFolder.h"
#include "Tovi_exceptions.h"
#include "Tovi_inifiles.h"
#include "Tovi_shelllinks.h"
#include "Tovi_wholefiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{
using TMaker = std::function<void(const std::string& path)>;

// A kind of file that is not regular: a name for the failure trace, and a function that creates
// one at a given path.
struct TFileKind
{
    const char* Name;
    TMaker Make;
};

// A Unix socket bound to a path leaves a socket file there, and that file stays after the
// descriptor is closed, which is all the test needs. A failed ASSERT returns only from this
// helper, but the failure is still recorded.
void MakeSocket(const std::string& path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must keep room for the terminating zero: address was zero-filled, and copy writes
    // no terminator of its own.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(socket);
}

// A reader that opens these without checking would wait for ever on the FIFO, which has no writer,
// or read /dev/zero without end. The folder and the socket test the plain refusal.
const TFileKind Kinds[] = {
    {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    {"/dev/zero",
     [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    {"socket", MakeSocket},
};

struct TReader
{
    const char* Unit;
    std::function<void(const std::string& path)> Read;
    // The message for the file at the path.
    std::function<std::string(const std::string& path)> Message;
};

// Each unit that reads a whole file, paired with the first line of the EError it is expected to
// throw.
const TReader Readers[] = {
    {"deck", [](const std::string& path) { TNimbaDeck().LoadFromFile(path); },
     [](const std::string&) { return std::string("The program could not load the data."); }},
    {"settings", [](const std::string& path) { TMemIniFile settings(path); },
     [](const std::string&) { return std::string("The program could not read the file."); }},
    {"history", [](const std::string& path) { TFileHistory(path).Load(); },
     [](const std::string&) { return std::string("The program could not read the file."); }},
    {"shortcut", [](const std::string& path) { TShellLink().LoadFromFile(path); },
     [](const std::string&) { return std::string("The program could not load a shell link."); }},
    {"deck stamp", [](const std::string& path) { TDeckFileStamp::Read(path); },
     [](const std::string&) { return std::string("The program could not read the deck."); }},
};

// Five readers times four kinds make twenty cases. Each one gets a fresh folder, so the same short
// name "f" never meets a file left by an earlier case.
TEST(WholeFiles, EveryReaderRefusesWhatIsNotARegularFileWithoutWaiting)
{
    for (const TReader& reader : Readers)
        for (const TFileKind& kind : Kinds)
        {
            SCOPED_TRACE(testing::Message() << reader.Unit << " from a " << kind.Name);
            TTempFolder folder;
            // Short: a socket's name must fit its address.
            const std::string path = folder.File("f");
            kind.Make(path);
            try
            {
                reader.Read(path);
                // Reached only when Read returned normally. An exception other than EError escapes
                // the loop and fails the test as well.
                ADD_FAILURE() << "read without an error";
            }
            catch (const EError& error)
            {
                // Only the first line is compared here; the second line, with the path and the
                // reason, is checked by the next test.
                EXPECT_EQ(FirstLine(error.Message()), reader.Message(path));
            }
        }
}

// The sentence stays first; the second line says which file and why.
TEST(WholeFiles, FailuresNameTheFileAndTheReason)
{
    TTempFolder folder;
    const std::string missing = folder.File("missing.txt");
    const std::string folderName = folder.Path().string();
    struct TCase
    {
        std::function<void()> Operation;
        std::string Message;
    };
    // Each message is the unit's sentence, a newline, then the path, ": " and the system's text
    // for the error.
    const std::vector<TCase> cases = {
        {[&] { TNimbaDeck().LoadFromFile(missing); },
         "The program could not load the data.\n" + missing + ": No such file or directory"},
        {[&] { TNimbaDeck().LoadFromFile(folderName); },
         "The program could not load the data.\n" + folderName + ": Is a directory"},
        {[&] { TNimbaDeck().SaveToFile(folderName); },
         "The program could not save the data.\n" + folderName + ": Is a directory"},
        {[&] { TMemIniFile settings(folderName); },
         "The program could not read the file.\n" + folderName + ": Is a directory"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ErrorMessageOf<EError>(c.Operation), c.Message);

    TFullFolder full;
    if (!full.Available())
        GTEST_SKIP() << "no small file system to fill";
    // The file is written while there is still space, and only then is the file system filled, so
    // that only the later update can run out.
    const std::string settings = full.Write("Settings.ini", "[a]\r\nb=c\r\n");
    full.Fill();
    TMemIniFile document(settings);
    // 4096 added bytes make the rewritten file larger than the old one, so it cannot fit in a file
    // system that is already full.
    document.WriteString("a", "d", std::string(4096, 'x'));
    EXPECT_EQ(ErrorMessageOf<EError>([&] { document.UpdateFile(); }),
              "The program could not write the file.\n" + settings + ": No space left on device");
}

TEST(WholeFiles, ALinkToARegularFileIsRead)
{
    TTempFolder folder;
    const std::string target = folder.Write("real.ini", "[a]\r\nb=c\r\n");
    // A link is followed to its target. It is the kind of the target that counts, which is why the
    // /dev/zero link above is refused while this one is read.
    std::filesystem::create_symlink(target, folder.File("link.ini"));
    std::string bytes;
    ASSERT_TRUE(TryReadWholeFile(folder.File("link.ini"), bytes));
    EXPECT_EQ(bytes, "[a]\r\nb=c\r\n");
}

// A deck is stamped when opened by reading it in pieces, and when edited from its bytes whole:
// the two must agree, or every edit of a large deck would be refused as changed elsewhere.
TEST(WholeFiles, PiecesComeInOrderAndStampAsTheWholeBytesDo)
{
    TTempFolder folder;
    std::string bytes;
    // Grows the deck to at least 2621440 bytes, 2.5 times the piece size of 1048576. That gives
    // two full pieces and then a remainder of size minus 2097152.
    for (int i = 0; bytes.size() < 2621440; ++i)
        bytes += "[Card]\r\nQuestion.Text=" + std::to_string(i) + "\r\n";
    const std::string path = folder.Write("deck.txt", bytes);
    std::string read;
    std::vector<std::size_t> sizes;
    ASSERT_TRUE(TryReadFileInPieces(path, 1048576,
                                    [&](std::string_view piece)
                                    {
                                        read += piece;
                                        sizes.push_back(piece.size());
                                    }));
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1048576, 1048576, bytes.size() - 2097152}));
    const TDeckFileStamp stamp = TDeckFileStamp::Read(path);
    EXPECT_EQ(stamp.Size, bytes.size());
    EXPECT_TRUE(stamp.IsSameContent(TDeckFileStamp::Of(path, bytes)));
    // Same size but different bytes, so a stamp that compared sizes alone would wrongly pass this
    // line.
    EXPECT_FALSE(stamp.IsSameContent(TDeckFileStamp::Of(path, bytes.substr(1) + "x")));
    // An empty file still counts as success, but the callback must never be called.
    EXPECT_TRUE(TryReadFileInPieces(folder.Write("empty.txt", ""), 1048576,
                                    [](std::string_view)
                                    { ADD_FAILURE() << "a piece of nothing"; }));
}

TEST(WholeFiles, ASuccessfulWriteRemovesOnlyTheStaleTemporariesOfItsFile)
{
    TTempFolder folder;
    // Only the file's name, ".tmp" and digits with nothing after them count as a stale temporary.
    // A bare ".tmp", a letter in the suffix, an extra extension and another file's temporary are
    // all kept.
    const char* stale[] = {"Settings.ini.tmp851755", "Settings.ini.tmp1"};
    const char* kept[] = {"Settings.ini.tmp", "Settings.ini.tmpx1", "Settings.ini.tmp1.bak",
                          "History.ini.tmp851755", "Settings.ini"};
    for (const char* name : stale)
        folder.Write(name, "half");
    for (const char* name : kept)
        folder.Write(name, "keep");
    ASSERT_TRUE(TryWriteWholeFile(folder.File("Settings.ini"), "whole"));
    for (const char* name : stale)
        EXPECT_FALSE(std::filesystem::exists(folder.File(name))) << name;
    for (const char* name : kept)
        EXPECT_TRUE(std::filesystem::exists(folder.File(name))) << name;
    EXPECT_EQ(TTempFolder::Read(folder.File("Settings.ini")), "whole");
}
} // namespace

namespace
{
// A file made piece by piece is written whole; a producer that fails part-way leaves the
// previous file as it was and no temporary beside it.
TEST(WholeFiles, PiecesAreWrittenInOrderAndAFailingProducerChangesNothing)
{
    const TTempFolder folder;
    const std::string name = folder.Write("Deck.txt", "old");
    EXPECT_TRUE(TryWriteWholeFile(name,
                                  [](const TWritePiece& write)
                                  {
                                      write("one ");
                                      // An empty piece is accepted and adds nothing.
                                      write("");
                                      write("two");
                                  }));
    EXPECT_EQ(TTempFolder::Read(name), "one two");
    // The producer's exception comes out of TryWriteWholeFile itself rather than being turned into
    // a false result.
    EXPECT_THROW(TryWriteWholeFile(name,
                                   [](const TWritePiece& write)
                                   {
                                       write("partly");
                                       throw std::bad_alloc();
                                   }),
                 std::bad_alloc);
    EXPECT_EQ(TTempFolder::Read(name), "one two");
    // Only Deck.txt remains, so the temporary holding "partly" has been removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}
} // namespace
