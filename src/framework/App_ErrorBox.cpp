/*
 * Turns an escaped exception into one sentence for an error box or the standard error output; an
 * EAbort gives empty text, and then nothing is shown or written. Program errors give their own
 * message, other exceptions their what() text or a fixed sentence.
 */
#include "App_ErrorBox.h"

#include "Tovi_desktop.h"
#include "Tovi_exceptions.h"

#include <cstdio>
#include <new>

namespace
{
std::string ForeignExceptionText(std::exception_ptr exception)
{
    // Never an empty box: a failure from outside the program's family still gets a sentence.
    const std::string unknown = "The program has met an unexpected error.";
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const std::bad_alloc&)
    {
        return "The program has run out of memory.";
    }
    catch (const std::exception& error)
    {
        const std::string text = error.what();
        return text.empty() ? unknown : text;
    }
    catch (...)
    {
        return unknown;
    }
}
} // namespace

std::string ErrorBoxText(const std::string& message)
{
    // Any last byte above '.', UTF-8 bytes above 0x7F included, gets a period: "Disk full" becomes
    // "Disk full.", while "Wait..." stays.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

namespace
{
// What the user is told of the error; empty for an abort, which is silent.
std::string ExceptionText(std::exception_ptr exception)
{
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const EAbort&)
    {
        return std::string();
    }
    catch (const EError& error)
    {
        return ErrorBoxText(error.Message());
    }
    catch (...)
    {
        // current_exception inside the catch-all hands the same exception on, to be rethrown and
        // sorted.
        return ErrorBoxText(ForeignExceptionText(std::current_exception()));
    }
}
} // namespace

void ShowException(std::exception_ptr exception)
{
    const std::string text = ExceptionText(exception);
    if (!text.empty())
        Desktop().ShowError(text);
}

void ReportToStandardError(const std::function<void()>& step)
{
    try
    {
        step();
    }
    catch (...)
    {
        const std::string text = ExceptionText(std::current_exception());
        if (!text.empty())
            std::fprintf(stderr, "orvanta: %s\n", text.c_str());
    }
}
