#pragma once

#include "Tovi_exceptions.h"

#include <string>

// Failure of a file helper; the message is the only report.
class EFileError : public EError
{
public:
    using EError::EError;
};

// Copies a file; an existing destination is replaced only when overwrite is set.
void FileCopy(const std::string& source, const std::string& destination, bool overwrite);

// The absolute, cleaned form of a path: no "." or ".." parts, no trailing separator, relative
// names taken against the current folder. A path that already is absolute and clean comes
// back as it is, without asking the system again.
std::string AbsolutePath(const std::string& path);

// The absolute, cleaned form of a path that exists; fails when it does not exist.
std::string GetLongPath(const std::string& path);

// The message of a file error under another first sentence: the line naming the file and the
// reason stays.
std::string ReplaceFirstSentence(const EError& error, const std::string& sentence);
