#pragma once

#include "Tovi_pagebuffers.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Reads the whole of a regular file (or a link to one) as bytes, never blocking and never
// past its size at open. Returns false for anything else, or when it cannot be read, with
// errno telling why.
bool TryReadWholeFile(const std::string& fileName, std::string& bytes);
bool TryReadWholeFile(const std::string& fileName, TPageBuffer& bytes);
// The same read of the same files, the bytes handed to take in order, in pieces of at most
// pieceSize, so that a large file is never held whole.
bool TryReadFileInPieces(const std::string& fileName, std::size_t pieceSize,
                         const std::function<void(std::string_view piece)>& take);

// Writes the bytes whole and safely: to a temporary file in the same folder that is then
// renamed over the target, so a failure part-way leaves the previous file intact.
// Returns false (and leaves no temporary file behind) when anything fails, with errno telling
// why. A successful write
// removes the temporaries that an interrupted earlier write of the same file left.
bool TryWriteWholeFile(const std::string& fileName, const std::string& bytes);

// Hands one piece of a file's bytes on; false when it could not be written.
using TWritePiece = std::function<bool(std::string_view piece)>;
// The same safe write for bytes made piece by piece, so that a large file need not be held
// whole: produce hands each piece to the function it is given, in order.
bool TryWriteWholeFile(const std::string& fileName,
                       const std::function<void(const TWritePiece& write)>& produce);

// The message of a failed file operation: the sentence, then a line with the file's name and
// the system's reason for errno as the failing call left it ("No space left on device").
std::string FileErrorMessage(const std::string& sentence, const std::string& fileName);
// The message with the sentence added to its first line, before the line naming the file.
std::string WithConsequence(std::string message, const std::string& sentence);
