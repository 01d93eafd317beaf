#pragma once

#include "App_ImportTable.h"

#include <string>

class TSourceText;

// Reads a source to import in whichever format its content shows: a KVTML document, a
// notes export with header lines, a tab-separated question and answer export with "<br>"
// line breaks, or else CSV or TSV. Raises EImportError, naming the file and the line.
class TImporter
{
public:
    static TImportTable Read(const std::string& fileName);
    static TImportTable Read(TSourceText& source);
};
