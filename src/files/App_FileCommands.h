#pragma once

#include "App_Commands.h"

class TFileHandler;
class TMainView;

// The commands of the open deck and its exams: the File, Edit and Exam menus' own.
TCommands FileCommands(TFileHandler& file, TMainView& view);
