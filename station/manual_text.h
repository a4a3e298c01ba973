// SPDX-License-Identifier: GPL-3.0-or-later
// The text of resources/manual-sections.txt, compiled in by the build: the manual page's own
// sections, which the window's help shows too. Each section is headed by its name in capitals
// on a line of its own.
#pragma once

extern const char* const kManualText;
