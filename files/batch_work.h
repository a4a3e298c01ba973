// SPDX-License-Identifier: GPL-3.0-or-later
// Marks the calling thread as batch work: it runs when a processor is free or its turn comes
// round, but waking it never preempts the thread that woke it. For the threads that read ahead
// and write behind a receiver, so that handing them work never stops the receiver itself.
#pragma once

void markAsBatchWork();
