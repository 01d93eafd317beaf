#pragma once

#include "Tovi_exceptions.h"

// The exam engine's exception: every refusal of an exam operation.
class EExamError : public EError
{
public:
    using EError::EError;
};

// Refuses an exam operation whose query is false.
inline void RequireExam(bool query, const char* message)
{
    if (!query)
        throw EExamError(message);
}
