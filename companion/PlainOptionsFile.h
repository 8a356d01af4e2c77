// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page processing options file "inkferry.conf" read by the system's calls alone, for the
// launcher's convert, which starts without loading Qt: does the file certainly leave a
// picture's page as the page rule makes it, with nothing for the full program to say about it?
//
// Yes only for no file at all, an empty file, or a small regular file (not a link) of lines
// that are blank, ';' comments, one "[processing]" header and, below it, at least one
// "key=value" of a key and value listed in settings/ProcessingOptionsKeys.h (spaces and tabs
// around either are allowed, as the INI reader drops them). Anything else, a file that cannot
// be read among it, is "not sure": the full program reads the file, words its notes, and gives
// the page the options ask for.

#include <string_view>

// True when text, a whole options file, is one that leaves every picture's page plain.
bool OptionsTextLeavesPicturesPlain(std::string_view text);

// True when nothing stands at path, or a file that OptionsTextLeavesPicturesPlain accepts.
bool OptionsFileLeavesPicturesPlain(const char* path);
