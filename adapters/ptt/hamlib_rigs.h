// SPDX-License-Identifier: GPL-3.0-or-later
// The rig models Hamlib knows, as its backends list them: number, maker and model name, sorted
// by maker and then model. Read once, the first time they are asked for.
#pragma once

#include <string>
#include <vector>

struct HamlibRig {
    int model = 0;
    std::string maker;
    std::string name;
};

const std::vector<HamlibRig>& hamlibRigs();
