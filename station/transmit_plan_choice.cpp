// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/transmit_plan_choice.h"

#include <algorithm>

#include "station/status_messages.h"

// Works out how long each picture is sent and hands the plan to the picture source. Seconds take
// precedence over a frame count when both are set.
int64_t framesEachOf(const TransmitPlan& plan, int32_t rate) {
    if (plan.secondsEach <= 0) return std::max(1, plan.framesEach);
    const int64_t samples = static_cast<int64_t>(plan.secondsEach) * rate;
    // Rounds up to whole frames: kFrameSamples + 1 samples make 2.
    return std::max<int64_t>(1, (samples + kFrameSamples - 1) / kFrameSamples);
}

void setTransmitPlan(Station& station, const TransmitPlan& plan) {
    station.transmitPlan = plan;
    if (station.ports.txSource) {
        const std::string problem = station.ports.txSource->plan(
            plan.fit, plan.pictures, framesEachOf(plan, station.state.outputRate), plan.loop);
        if (!problem.empty()) {
            reportFailure(station, problem);
            // Cleared before the copy to the view, so a refused queue is not shown.
            station.transmitPlan.pictures.clear();
        }
    }
    station.view.transmitPlan = station.transmitPlan;
}
