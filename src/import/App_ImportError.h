#pragma once

#include "Tovi_exceptions.h"

// A source that cannot be imported; the message names the file and, where it helps, the line.
class EImportError : public EError
{
public:
    using EError::EError;
};
