// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/ptt/hamlib_rigs.h"

#include <hamlib/rig.h>

#include <algorithm>
#include <tuple>

namespace {

int addRig(const rig_caps* caps, rig_ptr_t data) {
    auto* rigs = static_cast<std::vector<HamlibRig>*>(data);
    // Either text may be null in the caps, and a std::string cannot be built from a null pointer.
    rigs->push_back(HamlibRig{static_cast<int>(caps->rig_model),
                              caps->mfg_name ? caps->mfg_name : "",
                              caps->model_name ? caps->model_name : ""});
    return 1;  // go on
}

std::vector<HamlibRig> readRigs() {
    rig_set_debug(RIG_DEBUG_NONE);
    // The listing only visits backends already registered, so they are loaded first.
    rig_load_all_backends();
    std::vector<HamlibRig> rigs;
    rig_list_foreach(&addRig, &rigs);
    std::ranges::sort(rigs, [](const HamlibRig& a, const HamlibRig& b) {
        return std::tie(a.maker, a.name, a.model) < std::tie(b.maker, b.name, b.model);
    });
    return rigs;
}

}  // namespace

const std::vector<HamlibRig>& hamlibRigs() {
    // The static is initialised once even with several threads calling, so the returned reference
    // stays valid until the program's static objects are destroyed.
    static const std::vector<HamlibRig> rigs = readRigs();
    return rigs;
}
