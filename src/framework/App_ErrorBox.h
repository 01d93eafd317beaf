#pragma once

#include <exception>
#include <functional>
#include <string>

// The text an error box shows: "." appended when the last byte sorts after ".".
std::string ErrorBoxText(const std::string& message);

// Shows an escaped exception in the error box; the silent abort shows nothing.
void ShowException(std::exception_ptr exception);

// Runs a step that no one waits on (a signal, a logout): what escapes it is written to the
// standard error output instead of a box; the silent abort writes nothing.
void ReportToStandardError(const std::function<void()>& step);
