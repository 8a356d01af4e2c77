// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// inkferry-pages convert's first stage, in the launcher, which loads no Qt library: the common
// request (a JPEG or PNG made into a .bmp page by the page rule, with or without --dither, and
// no options file or one that certainly changes no picture's page: PlainOptionsFile.h) is done
// there with the converter's own pipeline (PageCanvas.h) and the device page's own writer; every
// other request (other formats, options, flags, help, any failure) goes to the convert program
// (CommandTable.h), which gives the same pages and words every refusal.

// True when the page of the request in argv was written (the command's work is done, exit 0);
// false when nothing was done and the convert program is to do the work.
bool ConvertWithoutQt(int argc, char** argv);
