#pragma once

#include <string>

// Whether a file named by a deck may be handed to the desktop's "open". Decks come from
// anywhere, so a name that would start code (an executable, a script, a launcher or a
// shortcut) is refused; a plain document or picture is fine. Symbolic links are judged by
// both their own name and what they point to.
bool IsSafeToOpen(const std::string& fileName);

// Whether the name stands for a file of the kernel's or a device rather than stored data: a
// device, socket or pipe, or anything under /proc, /sys or /dev or on a file system the kernel
// makes up (proc, sysfs and their kin). Such a file is never read for a card nor handed on:
// reading it may block, never end or act on the machine. Links are followed.
bool IsSystemFile(const std::string& fileName);
// A regular file of stored data that exists: one that may be read for a card.
bool IsOrdinaryFile(const std::string& fileName);
