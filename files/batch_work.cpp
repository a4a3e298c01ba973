// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/batch_work.h"

#include <pthread.h>
#include <sched.h>

void markAsBatchWork() {
    // Any thread may lower itself to batch work; where the system refuses, it stays as it was.
    const sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &none);
}
